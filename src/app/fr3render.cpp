// quendra-fr3-render TEMPLATE OUT.pdf: lays a document template out with sample data of both
// data sets and writes the pages as PDF. Exits non-zero with the reader's message when the
// template cannot be read.

#include "core/answers/Errors.h"
#include "core/documents/DocumentPdf.h"
#include "core/documents/DocumentPreparation.h"
#include "core/documents/ReportLayout.h"
#include "core/documents/TemplateReader.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

// Builds the sample in memory, so a layout run needs only a template. Amounts are German text with
// a decimal comma, and they agree with each other: 2 x 212,50 = 425,00 and 4 x 18,20 = 72,80 give
// the subtotal 497,80, and adding 1620,60 gives 2118,40, the same text as betragNetto. Change one
// amount and its sums must be changed by hand, since nothing here computes them.
DocumentSnapshot sampleDocument()
{
    DocumentSnapshot snapshot;
    snapshot.dokumentenbezeichnung = QStringLiteral("Angebot");
    snapshot.datum = QStringLiteral("13.12.2026");
    snapshot.komission = QStringLiteral("Neubau Familie Sommer");
    snapshot.betragNetto = QStringLiteral("2118,40");
    snapshot.kundenanschrift
        = QStringLiteral("Rollladenbau Beispiel\r\nAm Markt 3\r\n54321 Kettmar");
    snapshot.adressanschrift = QStringLiteral("Baustelle Sommer\r\nLindenweg 12\r\n54322 Olsbrück");
    snapshot.sachbearbeiter = QStringLiteral("Frau Muster");
    snapshot.lieferart = QStringLiteral("Paketdienst");
    using Row = DocumentSnapshot::Row;
    // Each Row is filled by position with ten strings, so an inserted or dropped entry shifts the
    // later values into the wrong fields. {} leaves a field empty, which differs from the text "0"
    // used for both prices of the Schraubenset row.
    snapshot.rows = {
        Row { QStringLiteral("10"), {}, {}, {}, QStringLiteral("Erdgeschoss"), {}, {}, {}, {}, {} },
        Row { QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("RP-AL-37"),
              QStringLiteral("1"), QStringLiteral("Aluminium-Rollladen 37 mm\n{PosAbmessungen}"),
              QStringLiteral("2"), QStringLiteral("120"), QStringLiteral("140"),
              QStringLiteral("212,50"), QStringLiteral("425,00") },
        Row { QStringLiteral("2"),
              QStringLiteral("1"),
              QStringLiteral("FS-53"),
              QStringLiteral("2"),
              QStringLiteral("Führungsschiene"),
              QStringLiteral("4"),
              QStringLiteral("140"),
              {},
              QStringLiteral("18,20"),
              QStringLiteral("72,80") },
        Row { QStringLiteral("1"),
              QStringLiteral("0"),
              QStringLiteral("ZK-SS"),
              QStringLiteral("3"),
              QStringLiteral("Schraubenset"),
              QStringLiteral("1"),
              {},
              {},
              QStringLiteral("0"),
              QStringLiteral("0") },
        Row { QStringLiteral("12"), {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("497,80") },
        Row { QStringLiteral("0"),
              {},
              {},
              {},
              QStringLiteral("Montage nach Aufmaß vor Ort."),
              {},
              {},
              {},
              {},
              {} },
        Row { QStringLiteral("11"),
              {},
              {},
              {},
              QStringLiteral("Obergeschoss"),
              {},
              {},
              {},
              {},
              QStringLiteral("1620,60") },
        Row { QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("MK-GE-500"),
              QStringLiteral("4"), QStringLiteral("Gelenkarmmarkise"), QStringLiteral("1"),
              QStringLiteral("500"), QStringLiteral("300"), QStringLiteral("1620,60"),
              QStringLiteral("1620,60") },
        Row { QStringLiteral("13"), {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("2118,40") },
    };
    return snapshot;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to happen before QGuiApplication is constructed, because the constructor loads the
    // platform plugin. "offscreen" lets the program run without a display; a value already set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);
    // Read from the application rather than argv, because Qt has by then removed the options it
    // handles itself, such as -platform. What remains is the program name, the template and the
    // output path, hence the 3 below.
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        errors << "Aufruf: quendra-fr3-render VORLAGE AUSGABE.pdf\n";
        // Exit code 2 marks a wrong call; 1 is kept for a QuendraError raised while reading,
        // laying out or writing.
        return 2;
    }
    try {
        auto reportTemplate
            = std::make_shared<const ReportTemplate>(TemplateReader::readFile(arguments[1]));
        const PreparedReport report = ReportLayout::prepare(
            reportTemplate, DocumentPreparation::reportData(sampleDocument()));
        // Warnings of the template come first, then those of the layout. They are output before
        // the PDF is written, so they are still reported when writing throws.
        for (const QString &warning : reportTemplate->warnings + report.warnings)
            errors << "Hinweis: " << warning << '\n';
        DocumentPdf::write(report, arguments[2]);
        // Only exactly one page takes the singular: 1 gives "1 Seite", while 0 and 2 give
        // "Seiten". The count goes to stderr like the other messages.
        errors << report.pages.size() << (report.pages.size() == 1 ? " Seite\n" : " Seiten\n");
    } catch (const QuendraError &error) {
        errors << error.message() << '\n';
        return 1;
    }
    return 0;
}
