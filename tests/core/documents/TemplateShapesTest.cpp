// Templates shaped the way designers of different versions write them, each rendered by the
// template tool: a PDF, or a refusal with a message, never a crash.

#include "StoredPicture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The single-coloured image is 24 by 12, the same 2:1 ratio as the picture views that use it (96
// by 48, 40 by 20). The caller must keep the three arguments consistent: the class name and the
// encoding describe the same file, and innerLength is true for the TBitmap and TJPEGImage
// templates and false for TPngImage.
QByteArray picture(const QByteArray &className, const char *format, bool innerLength)
{
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(QColor(31, 58, 95));
    return storedPicture(className, encodedImage(image, format), innerLength);
}

// A band shared by three of the templates below. The quotes around field names are written as
// &#34; because they stand inside an XML attribute; after parsing, the expression reads
// [ArtikelfrxDBDataset1."Pos"]. The expressions name the data set by its DataSetName, not by the
// different value in DataSet.
const QByteArray kPositions
    = "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" DataSet=\"frxArtikel\" "
      "DataSetName=\"ArtikelfrxDBDataset1\" Stretched=\"True\">"
      "<TfrxMemoView Name=\"Pos\" Width=\"40\" Height=\"18\" "
      "Text=\"[ArtikelfrxDBDataset1.&#34;Pos&#34;]\"/>"
      "<TfrxMemoView Name=\"Text\" Left=\"40\" Width=\"400\" Height=\"18\" "
      "StretchMode=\"smActualHeight\" "
      "AllowHTMLTags=\"True\" "
      "Text=\"[ArtikelfrxDBDataset1.&#34;Artikelnummer&#34;][ArtikelfrxDBDataset1.&#34;Bezeichnung&"
      "#34;]\"/>"
      "</TfrxMasterData>";

// One template and the outcome expected of it. The test loops over these, so a new case needs an
// entry in shapes() and no further code.
struct Shape
{
    // Also the file name the template is written under, which a refusal has to quote in its
    // message.
    const char *name;
    // Written to disk unchanged. Raw bytes rather than a QString, because some templates hold
    // single-byte text that is not valid UTF-8 and one contains a zero byte.
    QByteArray bytes;
    const char *refusal; // empty: renders
};

QList<Shape> shapes()
{
    // The entries vary the XML declaration, decimal commas such as "12,5", Memo.Text against Text,
    // the picture classes and the text encoding. The last three are to be refused: a root element
    // named inherited, bytes that are no XML, and a file that ends inside an attribute value. The
    // entry with the zero byte passes its length of 17 (6 escaped bytes and 11 letters), since a
    // plain literal would be cut off at the zero.
    return {
        { "v3-alt.fr3",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"3.21\" "
          "PropData=\"0844617461736574730100\">"
          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\">"
          "<TfrxReportTitle Name=\"T\" Height=\"60\" Stretched=\"false\"><TfrxPictureView "
          "Name=\"Logo\" Width=\"96\" Height=\"48\" "
          "KeepAspectRatio=\"false\" Picture.PropData=\""
              + picture("TBitmap", "BMP", true)
              + "\"/><TfrxMemoView Name=\"M\" Left=\"100\" Width=\"200\" Height=\"20\" "
                "Memo.Text=\"Alte Fassung\"/>"
                "</TfrxReportTitle>"
              + kPositions + "</TfrxReportPage></TfrxReport>",
          "" },
        { "v2024-komma.fr3",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport "
          "Version=\"2024.1.2\"><Styles><item Name=\"Kopf\"/></Styles>"
          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"297\" PaperHeight=\"210\" "
          "Orientation=\"poLandscape\" LeftMargin=\"12,5\">"
          "<TfrxPageHeader Name=\"H\" Height=\"26,45671\"><TfrxMemoView Name=\"S\" "
          "Align=\"baRight\" Width=\"200\" Height=\"18,9\" "
          "HAlign=\"haRight\" Frame.Typ=\"15\" Frame.Style=\"fsDouble\" Text=\"Seite [Page#] / "
          "[TotalPages#]\"/>"
          "<TfrxPictureView Name=\"J\" Top=\"-2,685E-5\" Width=\"40\" Height=\"20\" "
          "Picture.PropData=\""
              + picture("TJPEGImage", "JPG", true) + "\"/></TfrxPageHeader>" + kPositions
              + "<TfrxShapeView Name=\"Kreis\" Left=\"10\" Top=\"10\" Width=\"30\" Height=\"30\" "
                "Shape=\"skEllipse\"/>"
                "</TfrxReportPage></TfrxReport>",
          "" },
        { "png-fmx.fr3",
          "<TfrxReport Version=\"2023.1\" ReportOptions.IsFMXReport=\"True\"><TfrxReportPage "
          "Name=\"P\">"
          "<TfrxReportTitle Name=\"T\" Height=\"60\" Fill.BackColor=\"-1\"><TfrxPictureView "
          "Name=\"P1\" Width=\"40\" Height=\"20\" "
          "Picture.PropData=\""
              + picture("TPngImage", "PNG", false)
              + "\"/><TfrxMemoView Name=\"M\" Left=\"50\" Width=\"200\" Height=\"20\" "
                "Font.Color=\"-16777216\" "
                "Font.Height=\"-13,5\" "
                "Text=\"FMX\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>",
          "" },
        { "ansi-1252.fr3",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"5.6\" "
          "IniFile=\"\\Software\\B\xFCro\" "
          "PrintOptions.Printer=\"Standard\" ReportOptions.Author=\"J\xF6rg "
          "M\xFCller\"><TfrxReportPage Name=\"P\">"
          "<TfrxReportTitle Name=\"T\" Height=\"30\"><TfrxMemoView Name=\"M\" Width=\"300\" "
          "Height=\"20\" "
          "DisplayFormat.FormatStr=\"%2.2n \x80\" Text=\"Preis in \x80\"/></TfrxReportTitle>"
              + kPositions + "</TfrxReportPage></TfrxReport>",
          "" },
        { "ansi-1251.fr3",
          "<TfrxReport Version=\"4.15\"><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" "
          "Height=\"30\">"
          "<TfrxMemoView Name=\"M\" Width=\"300\" Height=\"20\" Font.Charset=\"204\" "
          "Text=\"\xD1\xF7\xE5\xF2 \xB9 1\"/>"
          "</TfrxReportTitle></TfrxReportPage></TfrxReport>",
          "" },
        { "ohne-baender.fr3",
          "<TfrxReport Version=\"6.2.11\"><TfrxReportPage Name=\"P\">"
          "<TfrxMemoView Name=\"A\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
          "Text=\"[DokumentfrxDBDataset1.&#34;Datum&#34;]\"/>"
          "<TfrxLineView Name=\"L\" Top=\"30\" Width=\"300\" Height=\"0\" Frame.Typ=\"4\"/>"
          "<TfrxSubreport Name=\"Sub\" Page=\"Page2\"/></TfrxReportPage>"
          "<TfrxReportPage Name=\"Page2\"><TfrxMemoView Name=\"B\" Width=\"10\" "
          "Height=\"10\"/></TfrxReportPage>"
          "<TfrxDialogPage Name=\"D\"/></TfrxReport>",
          "" },
        { "abgeleitet.fr3",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?><inherited ParentReport=\"Basis.fr3\">"
          "<TfrxReportPage Name=\"Page1\"/></inherited>",
          "abgeleitet" },
        { "verschluesselt.fr3", QByteArray("\x9C\x02\xF1\x7E\x00\x41rxEncrypted", 17),
          "keine XML-Datei" },
        { "abgebrochen.fr3",
          "<TfrxReport Version=\"6.9\"><TfrxReportPage Name=\"P\"><TfrxMasterData Height=\"5",
          "XML-Fehler" },
    };
}

// Runs the template tool on a template; its output is checked by qpdf. Returns the PDF's text.
QString renderedText(const QString &input, const QString &output, QString &errors)
{
    // Three programs run one after the other, each with up to 60 seconds. An empty result means
    // failure, so callers assert on the text first and print errors, which then holds the reason.
    QProcess tool;
    tool.start(QStringLiteral(QUENDRA_FR3_RENDER), { input, output });
    // waitForFinished is false both when the tool cannot be started and when it runs out of time.
    // In the latter case the QProcess destructor kills it on return.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        errors = QString::fromUtf8(tool.readAllStandardError());
        return QString();
    }
    // The error output is kept on success too, because callers search it for notes. It has to be
    // assigned before the qpdf step, which appends to it.
    errors = QString::fromUtf8(tool.readAllStandardError());
    QProcess check;
    check.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), output });
    // qpdf exits with a code other than 0 for warnings as well as for errors, so a PDF that is
    // merely repairable also counts as rejected.
    if (!check.waitForFinished(60000) || check.exitCode() != 0) {
        errors += QStringLiteral("qpdf --check lehnt die Datei ab");
        return QString();
    }
    QProcess text;
    // The layout option keeps text that stands side by side on the sheet on one line, which the
    // line patterns of the tests rely on. The final "-" sends the text to standard output, where
    // pdftotext ends each page with a form feed, the mark sheetsOf() splits at.
    text.start(QStringLiteral("pdftotext"),
               { QStringLiteral("-layout"), output, QStringLiteral("-") });
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The PDF's text sheet by sheet, without the empty one after the last form feed.
QStringList sheetsOf(const QString &text)
{
    QStringList sheets = text.split(u'\f');
    // "A\fB\f" splits into "A", "B" and "", leaving two sheets. The loop drops every blank sheet
    // at the end, while a blank one between others stays and counts. The check for an empty list
    // comes first because last() must not be called on one.
    while (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
        sheets.removeLast();
    return sheets;
}

// A printed amount ("1.234,50") in cents.
int cents(QString amount)
{
    // The dots have to go before the comma becomes one: "1.234,50" turns into "1234,50", then
    // "1234.50", then 123450. Rounding is needed because a product like 1.15 * 100 lies just below
    // 115 in floating point and would be truncated to 114. Text that is no number gives 0.
    return qRound(amount.remove(u'.').replace(u',', u'.').toDouble() * 100);
}

// Templates of our own, one per feature designers use, rendered with the sample document: each
// prints what its expressions, formats and groups compute, and nothing of it is left out.
TEST(TemplateFixturesTest, EachFeaturePrintsWhatItComputes)
{
    // Each text must occur literally somewhere in the PDF, thousands separator included: the same
    // amount is "1.620,60" in one template and "1620,60" in another. The amounts hang together
    // through the sample document: the group sums 497,80, 1620,60 and 0,00 add up to the net sum
    // 2.118,40. Changing that document means changing them together.
    const std::pair<const char *, QStringList> fixtures[] = {
        { "ausdruecke.fr3",
          { QStringLiteral("ANGEBOT: Neubau Familie Sommer"),
            QStringLiteral("Stand 13. Dezember 2026"), QStringLiteral("Pos. 4"),
            QStringLiteral("1.620,60"), QStringLiteral("Summe netto: 2.118,40 €"),
            QStringLiteral("Zeilen: 9, Stück: 8"), QStringLiteral("Brutto gerundet: 2521 EUR") } },
        { "formate.fr3",
          { QStringLiteral("Netto 2.118,40"), QStringLiteral("Muster 2.118,40 EUR"),
            QStringLiteral("Net 2,118.40"), QStringLiteral("Vom 13.12.26") } },
        { "gruppen.fr3",
          { QStringLiteral("Gruppe Artikel"), QStringLiteral("Summe der Gruppe: 497,80 (3 Zeilen)"),
            QStringLiteral("Summe der Gruppe: 1620,60 (1 Zeilen)"),
            QStringLiteral("Summe der Gruppe: 0,00 (3 Zeilen)") } },
        { "drehung-rahmen.fr3", { QStringLiteral("Seitenrand"), QStringLiteral("Im Kasten") } },
    };
    QTemporaryDir folder;
    for (const auto &[name, expected] : fixtures) {
        QString errors;
        const QString text = renderedText(
            QDir(QStringLiteral(QUENDRA_TEMPLATE_FIXTURES)).filePath(QString::fromLatin1(name)),
            folder.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf")), errors);
        // A template that does not render ends the whole test here, whereas a missing text below
        // is only recorded and the remaining ones are still checked.
        ASSERT_FALSE(text.isEmpty()) << name << " " << errors.toStdString();
        // The tool can succeed and still write a "Hinweis" to its error output; for these
        // templates that counts as a failure.
        EXPECT_FALSE(errors.contains(QStringLiteral("Hinweis"))) << name << errors.toStdString();
        for (const QString &line : expected)
            EXPECT_TRUE(text.contains(line)) << name << ": " << line.toStdString() << "\n"
                                             << text.toStdString();
    }
}

// Page footers sum the rows their sheet shows, and the carry-over in the footer and in the next
// sheet's header is the sum of all rows above it: checked against the amounts printed.
TEST(TemplateFixturesTest, PageSumsAndCarryOverMatchTheRowsEachSheetShows)
{
    QTemporaryDir folder;
    QString errors;
    const QString text = renderedText(
        QDir(QStringLiteral(QUENDRA_TEMPLATE_FIXTURES)).filePath(QStringLiteral("uebertrag.fr3")),
        folder.filePath(QStringLiteral("uebertrag.pdf")), errors);
    ASSERT_FALSE(text.isEmpty()) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Hinweis"))) << errors.toStdString();
    // The anchor at the line start matters in this pattern and the next. The footer also contains
    // "Zeile 3: ..." and "Übertrag: ...", but in the middle of its line; without the anchor its
    // sum would be added as another row, and the first sheet would seem to have a carry-over
    // header.
    static const QRegularExpression row(QStringLiteral(R"(^\s*Zeile (\d+): ([\d.,]+))"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression header(QStringLiteral(R"(^\s*Übertrag: ([\d.,]+))"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression footer(
        QStringLiteral(R"(Seitensumme bis Zeile (\d+): ([\d.,]+) Übertrag: ([\d.,]+))"));
    const QStringList sheets = sheetsOf(text);
    ASSERT_EQ(sheets.size(), 3) << text.toStdString();
    // In cents, the sum of the rows on the sheets handled so far. The header is compared before
    // this sheet's rows are added and the footer afterwards, so the order of the steps in the loop
    // is part of the check.
    int carried = 0;
    int rowsSeen = 0;
    for (qsizetype sheet = 0; sheet < sheets.size(); ++sheet) {
        const QString &page = sheets[sheet];
        SCOPED_TRACE(page.toStdString());
        const QRegularExpressionMatch head = header.match(page);
        // The first sheet has nothing to carry over and must print no such header; each later
        // sheet must have one.
        EXPECT_EQ(head.hasMatch(), sheet > 0);
        if (head.hasMatch()) {
            EXPECT_EQ(cents(head.captured(1)), carried);
        }
        int sheetSum = 0;
        int lastRow = 0;
        for (auto match = row.globalMatch(page); match.hasNext();) {
            const QRegularExpressionMatch printed = match.next();
            lastRow = printed.captured(1).toInt();
            sheetSum += cents(printed.captured(2));
            ++rowsSeen;
        }
        carried += sheetSum;
        const QRegularExpressionMatch foot = footer.match(page);
        ASSERT_TRUE(foot.hasMatch());
        EXPECT_EQ(foot.captured(1).toInt(), lastRow);
        EXPECT_EQ(cents(foot.captured(2)), sheetSum);
        EXPECT_EQ(cents(foot.captured(3)), carried);
    }
    // The checks per sheet compare printed rows with printed sums and would not notice a row
    // missing from both. The fixed totals do: 9 rows and 2.118,40, the net sum the other fixtures
    // print.
    EXPECT_EQ(rowsSeen, 9);
    EXPECT_EQ(carried, 211840);
}

// Runs the tool directly instead of through renderedText(), because a refusal has to be told apart
// from a crash and its exit code and message are checked. For the templates that render, only the
// validity of the PDF is tested, not its text.
TEST(TemplateShapesTest, EachRendersToAPdfOrIsRefusedWithAMessage)
{
    QTemporaryDir folder;
    for (const Shape &shape : shapes()) {
        const QString name = QString::fromLatin1(shape.name);
        const QString input = folder.filePath(name);
        const QString output = folder.filePath(name + QStringLiteral(".pdf"));
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shape.bytes);
        // Closing flushes the buffered bytes, so the tool finds the complete template.
        file.close();
        QProcess tool;
        tool.start(QStringLiteral(QUENDRA_FR3_RENDER), { input, output });
        ASSERT_TRUE(tool.waitForFinished(60000)) << shape.name;
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << shape.name;
        // True when the string is not empty. A refusal means exit code 1, a message with the
        // quoted file name and the expected reason, and no output file; there is then nothing for
        // qpdf to check.
        if (*shape.refusal) {
            EXPECT_EQ(tool.exitCode(), 1) << shape.name;
            EXPECT_TRUE(errors.contains(QStringLiteral("„%1“").arg(name))) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QString::fromUtf8(shape.refusal))) << errors.toStdString();
            EXPECT_FALSE(QFile::exists(output)) << shape.name;
            continue;
        }
        EXPECT_EQ(tool.exitCode(), 0) << shape.name << errors.toStdString();
        QProcess check;
        check.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), output });
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0) << shape.name;
    }
}

} // namespace

namespace {

// Rows that split between sheets under a description of several lines: each sheet's sum, as the
// PDF prints it, is the sum of the amounts printed on that sheet.
TEST(TemplateFixturesTest, PageSumsOfSplitRowsMatchTheAmountsOnEachSheet)
{
    QTemporaryDir folder;
    QString errors;
    const QString text = renderedText(QDir(QStringLiteral(QUENDRA_TEMPLATE_FIXTURES))
                                          .filePath(QStringLiteral("geteilte-zeilen.fr3")),
                                      folder.filePath(QStringLiteral("geteilt.pdf")), errors);
    ASSERT_FALSE(text.isEmpty()) << errors.toStdString();
    static const QRegularExpression amount(QStringLiteral(R"(^\s*Betrag (\d+): ([\d.,]+))"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression sum(QStringLiteral(R"(Seitensumme: ([\d.,]+))"));
    const QStringList sheets = sheetsOf(text);
    ASSERT_GE(sheets.size(), 4) << text.toStdString();
    int rows = 0;
    int total = 0;
    bool split = false; // a sheet shows the start of a row whose amount is on the next
    for (const QString &page : std::as_const(sheets)) {
        SCOPED_TRACE(page.toStdString());
        int sheetSum = 0;
        int amounts = 0;
        for (auto match = amount.globalMatch(page); match.hasNext();) {
            sheetSum += cents(match.next().captured(2));
            ++amounts;
        }
        rows += amounts;
        // A sheet with three descriptions but two amounts has a row whose amount moved to the next
        // sheet. This works as long as a row's description prints the phrase once. The flag stays
        // set after the first such sheet.
        split = split || page.count(QStringLiteral("Ausführung nach Aufmaß")) != amounts;
        const QRegularExpressionMatch footer = sum.match(page);
        ASSERT_TRUE(footer.hasMatch());
        EXPECT_EQ(cents(footer.captured(1)), sheetSum);
        total += sheetSum;
    }
    // Without a split row the sums would match trivially, so a layout change that lets every row
    // fit whole fails here instead of hollowing out the test.
    EXPECT_TRUE(split) << "no row split";
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(total, 211840);
}

} // namespace
