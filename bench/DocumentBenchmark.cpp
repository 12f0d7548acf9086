// A PDF of an order of 100 and of 999 positions: our renderer with the demo portal's order
// template, with a designer's template of groups, sums and display formats, and with one of sums
// in every row and a carry-over on every sheet, against the same content as an HTML table laid
// out by QTextDocument and printed to QPdfWriter, the route a Qt programmer would take instead.
// Both are measured in the same run, taking turns.

#include "core/documents/DocumentPdf.h"
#include "core/documents/DocumentPreparation.h"
#include "core/documents/ReportLayout.h"
#include "core/documents/TemplateReader.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>

namespace {

// An odd number, so that median() finds a run truly in the middle: of five sorted times it takes
// index 2.
constexpr int kRuns = 5;

// Builds the order in blocks of 25 rows: the first is a heading, the last carries just an amount,
// the 23 between are articles. 100 positions give 4 headings, 4 amount rows and 92 articles; 999
// give 40, 39 and 920, because the last block stops at its 24th row.
DocumentSnapshot orderOf(int positions)
{
    DocumentSnapshot snapshot;
    snapshot.dokumentenbezeichnung = QStringLiteral("Bestellung");
    snapshot.datum = QStringLiteral("13.12.2026");
    snapshot.komission = QStringLiteral("Wohnanlage Lindenhof");
    snapshot.kundenanschrift
        = QStringLiteral("Fensterbau Maier GmbH\r\nIndustriestraße 12\r\n72764 Reutlingen");
    snapshot.sachbearbeiter = QStringLiteral("Frau Jäger");
    snapshot.lieferart = QStringLiteral("Paketdienst");
    double total = 0;
    for (int row = 1; row <= positions; ++row) {
        DocumentSnapshot::Row r;
        if (row % 25 == 1) {
            r.typ = QStringLiteral("10");
            // Integer division numbers the blocks: row 1 gives "Haus 1", row 26 gives 26 / 25 + 1
            // = 2.
            r.text = QStringLiteral("Haus %1").arg(row / 25 + 1);
        } else if (row % 25 == 0) {
            r.typ = QStringLiteral("12");
            r.betragNetto = QStringLiteral("1234,50");
        } else {
            r.typ = QStringLiteral("3");
            r.massArtikel = QStringLiteral("0");
            r.artikelnummer = QStringLiteral("RP-39-PU");
            r.nummer = QString::number(row);
            r.text = QStringLiteral("Aluminium-Rollladenpanzer 39 mm, PU-geschäumt, anthrazit\n"
                                    "{PosAbmessungen}");
            // The quantity cycles through 1 to 4 with the row: row 2 gets 3, row 4 gets 1.
            r.menge = QString::number(1 + row % 4);
            r.massX = QStringLiteral("120");
            r.massY = QStringLiteral("150");
            r.stueckPreis = QStringLiteral("187,40");
            r.betragNetto = QStringLiteral("%1,60").arg(187 * (1 + row % 4));
            total += 187.6 * (1 + row % 4);
        }
        snapshot.rows.append(r);
    }
    // QString::number writes a decimal point whatever the locale, so it is swapped for the comma
    // that the other amounts of the snapshot use.
    snapshot.betragNetto = QString::number(total, 'f', 2).replace(u'.', u',');
    return snapshot;
}

// Reads the same prepared data sets that our renderer is given, so both documents show the same
// values. Needs both data sets to be present and the document data set to hold at least one
// record.
QString htmlOf(const ReportData &data)
{
    const PrintRecord &document = data.dataSet(PrintData::kDocumentDataSet)->first();
    // The header row stands in a thead, which QTextDocument repeats on each page the table runs
    // over. In the address a carriage return becomes the line break; a line feed next to it is
    // mere white space in HTML.
    QString html = QStringLiteral(
                       "<h2>%1</h2><p>%2</p><p>Kommission: %3</p>"
                       "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"
                       "<thead><tr><th align=\"left\">Pos.</th><th align=\"left\">Bezeichnung</th>"
                       "<th align=\"right\">Menge</th><th align=\"right\">Einzelpreis €</th>"
                       "<th align=\"right\">Gesamt €</th></tr></thead>")
                       .arg(document.value(QStringLiteral("Dokumenttyp")),
                            document.value(QStringLiteral("RgAnschrift"))
                                .replace(u'\r', QStringLiteral("<br>")),
                            document.value(QStringLiteral("Komission")));
    for (const PrintRecord &position : *data.dataSet(PrintData::kPositionsDataSet)) {
        // One arg() call fills the six places at once. Chained calls would take a "%1" inside an
        // article text for a placeholder.
        html
            += QStringLiteral("<tr><td>%1</td><td>%2%3</td><td align=\"right\">%4</td>"
                              "<td align=\"right\">%5</td><td align=\"right\">%6</td></tr>")
                   .arg(position.value(QStringLiteral("Pos")),
                        position.value(QStringLiteral("Artikelnummer"))
                            .replace(u'\n', QStringLiteral("<br>")),
                        position.value(QStringLiteral("Bezeichnung"))
                            .replace(u'\n', QStringLiteral("<br>")),
                        position.value(QStringLiteral("Menge")),
                        position.value(QStringLiteral("EP")), position.value(QStringLiteral("GP")));
    }
    return html
        + QStringLiteral("</table><p><b>Summe netto %1</b></p>")
              .arg(document.value(QStringLiteral("SummeEUR")));
}

// Sorts its own copy, so the caller's list keeps the order of the runs. Needs at least one value;
// of an even number it returns the upper of the two middle ones.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before the application object exists, because its constructor loads the platform
    // plugin. With "offscreen" the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    // Orders usually have about a hundred positions; a project may have 999.
    // The third has sums in every row: its time must grow with the rows, not with their square.
    for (const QString &templateFile :
         { QStringLiteral(QUENDRA_ORDER_TEMPLATE), QStringLiteral(QUENDRA_DESIGNER_TEMPLATE),
           QStringLiteral(QUENDRA_RUNNING_SUMS_TEMPLATE) })
        for (const int positions : { 100, 999 }) {
            // Prepared once, outside the timing: neither route pays for it, and both get the same
            // data in each run.
            const ReportData data = DocumentPreparation::reportData(orderOf(positions));
            QList<double> ours;
            QList<double> textDocument;
            qsizetype ourPages = 0;
            int textDocumentPages = 0;
            for (int run = 0; run < kRuns; ++run) { // in turns
                QElapsedTimer timer;
                // Our time includes reading the template anew in each run, then the layout and the
                // writing of the PDF.
                timer.start();
                const auto reportTemplate = std::make_shared<const ReportTemplate>(
                    TemplateReader::readFile(templateFile));
                const PreparedReport report = ReportLayout::prepare(reportTemplate, data);
                DocumentPdf::write(report, folder.filePath(QStringLiteral("ours.pdf")));
                ours.append(double(timer.nsecsElapsed()) / 1e6);
                ourPages = report.pages.size();

                // Restarts the same timer. Building the HTML counts towards this route, as reading
                // the template does towards ours.
                timer.start();
                QTextDocument document;
                document.setHtml(htmlOf(data));
                QPdfWriter writer(folder.filePath(QStringLiteral("textdocument.pdf")));
                writer.setPageSize(QPageSize(QPageSize::A4));
                // Has to come before the page size below is computed, since paintRectPixels()
                // depends on the resolution.
                writer.setResolution(600);
                writer.setPageMargins(QMarginsF(20, 15, 10, 15), QPageLayout::Millimeter);
                // Makes the layout measure text at the writer's 600 dpi. Without it the fonts
                // would be measured for the screen while the page is given in pixels of the
                // writer.
                document.documentLayout()->setPaintDevice(&writer);
                // The area inside the margins, 180 by 267 mm, or about 4250 by 6300 pixels at 600
                // dpi. A set page height makes the document paginated, so print() takes these
                // pages as they are instead of laying out a copy with margins of its own.
                document.setPageSize(
                    writer.pageLayout().paintRectPixels(writer.resolution()).size());
                document.print(&writer);
                textDocument.append(double(timer.nsecsElapsed()) / 1e6);
                textDocumentPages = document.pageCount();
            }
            const double oursMs = median(ours);
            const double textDocumentMs = median(textDocument);
            // A ratio below 1 means that our renderer was faster. The target is only printed: a
            // missed one does not change the exit code.
            std::printf("%s, %d Positionen: eigener Renderer %.0f ms (%lld Seiten, %.3f ms je "
                        "Position), QTextDocument-HTML-Tabelle %.0f ms (%d Seiten): Verhältnis "
                        "%.2f (Ziel höchstens 0,5)\n",
                        qPrintable(QFileInfo(templateFile).fileName()), positions, oursMs,
                        static_cast<long long>(ourPages), oursMs / positions, textDocumentMs,
                        textDocumentPages, oursMs / textDocumentMs);
        }
    return 0;
}
