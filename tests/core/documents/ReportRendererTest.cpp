/*
 * Checks the path from template XML to painted sheets, one stage at a time. Small templates go
 * through TemplateReader, ReportLayout::prepare lays the result out over ReportData, and the
 * placed items on each prepared sheet are compared by object name, position, text and line range.
 * Painting is tested on images, by looking for ink at chosen pixels. Expressions, display formats,
 * rich text and pictures are also called directly, with a hand-filled ExpressionContext where one
 * is needed. Many expected numbers follow from A4 paper with default 10 mm margins, so a change to
 * the shared page helper moves row counts and page breaks throughout.
 */
#include "StoredPicture.h"
#include "core/answers/Errors.h"
#include "core/documents/DisplayFormats.h"
#include "core/documents/ExpressionEvaluator.h"
#include "core/documents/ReportLayout.h"
#include "core/documents/ReportPainter.h"
#include "core/documents/RichText.h"
#include "core/documents/TemplatePicture.h"
#include "core/documents/TemplateReader.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses under the fixed name test.fr3, which the tests for refused templates expect to find in
// the error message. Whatever the reader throws passes through to the caller, so a test expecting
// a refusal must catch it itself.
ReportTemplate read(const QByteArray &xml)
{
    return TemplateReader::read(xml, QStringLiteral("test.fr3"));
}

// Gives the template the form ReportLayout::prepare is called with. Tests keep the returned
// pointer when they also look at the parsed objects, since those belong to the template and the
// placed items refer to them by pointer.
std::shared_ptr<const ReportTemplate> shared(const QByteArray &xml)
{
    return std::make_shared<const ReportTemplate>(read(xml));
}

// Wraps bands in a report with a single A4 page. Both arguments are pasted in unescaped:
// attributes must be complete name="value" pairs, and a quote or angle bracket inside an attribute
// value must arrive as &#34;, &#60; or &#62;. Margins are left out on purpose, so they take the
// default of 10 mm, and about 277 mm or 1047 px of height remain for bands and footer.
QByteArray page(const QByteArray &bands, const QByteArray &attributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"6.9\">"
           "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
        + attributes + ">" + bands + "</TfrxReportPage></TfrxReport>";
}

// Builds one data row. Names are converted as Latin-1, while values come in as QString and may
// hold any character. Amounts are stored as text in German notation, as in "1.234,50", so tests
// that calculate with them also cover the reading of numbers.
PrintRecord record(std::initializer_list<std::pair<const char *, QString>> fields)
{
    PrintRecord r;
    for (const auto &[name, value] : fields)
        r.set(QString::fromLatin1(name), value);
    return r;
}

// Returns the first match in placing order, so for a band printed several times it is the topmost
// row that is found. The result is null when the sheet has no such object; tests where that can
// happen assert on it before using it. The pointer leads into the sheet's own list and is valid
// only as long as the prepared report. Items without a template object are passed over.
const PlacedItem *itemNamed(const PreparedPage &sheet, const char *name)
{
    for (const PlacedItem &item : sheet.items)
        if (item.object && item.object->name == QLatin1String(name))
            return &item;
    return nullptr;
}

// Runs the same template twice, once with decimal commas and once with points, because a file may
// use either. The separator is spliced into a height, a position with an exponent and a page
// margin, so each of these ways of reading a number is covered.
TEST(TemplateReaderTest, ValuesInBothDecimalNotationsAndTheDefaultsLeftOut)
{
    for (const QByteArray &separator : { QByteArray(","), QByteArray(".") }) {
        const ReportTemplate t = read(
            page("<TfrxMasterData Name=\"M\" Height=\"18" + separator
                     + "5\" DataSetName=\"Artikel Satz\">"
                       "<TfrxMemoView Name=\"A\" Left=\"-2"
                     + separator + "685E-5\" Top=\"1" + separator
                     + "5\" Width=\"100\" Height=\"20\" Font.Height=\"-16\" Font.Style=\"3\" "
                       "Font.Color=\"255\" Frame.Typ=\"9\" Fill.BackColor=\"536870911\" "
                       "HAlign=\"haRight\" "
                       "WordWrap=\"false\" Text=\"a&#13;&#10;b\"/></TfrxMasterData>",
                 "LeftMargin=\"12" + separator + "5\""));
        ASSERT_EQ(t.pages.size(), 1);
        EXPECT_DOUBLE_EQ(t.pages[0].margins.left(), 12.5);
        EXPECT_DOUBLE_EQ(t.pages[0].margins.top(), 10); // left out: the default
        ASSERT_EQ(t.pages[0].bands.size(), 1);
        const ReportBand &band = t.pages[0].bands[0];
        EXPECT_EQ(band.kind, ReportBand::Kind::MasterData);
        EXPECT_DOUBLE_EQ(band.height, 18.5);
        EXPECT_EQ(band.dataSetName, QStringLiteral("Artikel Satz"));
        const ReportObject &memo = band.objects.at(0);
        EXPECT_NEAR(memo.rect.left(), -2.685e-5, 1e-12);
        EXPECT_DOUBLE_EQ(memo.rect.top(), 1.5);
        // A negative Font.Height is a size in pixels: -16 becomes 16, not a point size.
        EXPECT_EQ(memo.font.pixelSize(), 16);
        // Font.Style is a set of bits: 3 is 1 for bold plus 2 for italic, and the bit for
        // underline is not set.
        EXPECT_TRUE(memo.font.bold() && memo.font.italic() && !memo.font.underline());
        EXPECT_EQ(memo.textColor, QColor(Qt::red)); // 0x00BBGGRR
        // Frame.Typ is a set of bits as well: 9 is 1 for the left side plus 8 for the bottom.
        // Right and top must stay off.
        EXPECT_EQ(memo.frame.sides, FrameLines::Left | FrameLines::Bottom);
        EXPECT_FALSE(memo.fill.isValid()); // clNone
        EXPECT_EQ(memo.hAlign, ReportObject::HAlign::Right);
        EXPECT_FALSE(memo.wordWrap);
        // The line break is written as character references because an XML parser turns a literal
        // line break inside an attribute into a blank. Both characters must survive the reading,
        // since the text is broken into lines only later.
        EXPECT_EQ(memo.text, QStringLiteral("a\r\nb"));
        // Neither memo, band nor page names a font here, so the reader's own default shows.
        EXPECT_EQ(memo.font.family(), QStringLiteral("Arial"));
    }
}

// The nearest font wins: the page says Tahoma, the band Verdana, and a memo that says nothing
// takes the band's name and size. ParentFont="False" cuts the whole chain, so what the memo does
// not state itself comes from the default and not from the band or page.
TEST(TemplateReaderTest, FontsAreInheritedUnlessAnObjectHasItsOwn)
{
    const ReportTemplate t = read(
        page("<TfrxPageHeader Name=\"H\" Height=\"20\" Font.Name=\"Verdana\" Font.Height=\"-11\">"
             "<TfrxMemoView Name=\"Inherits\" Width=\"10\" Height=\"10\"/>"
             "<TfrxMemoView Name=\"Own\" Width=\"10\" Height=\"10\" ParentFont=\"False\" "
             "Font.Color=\"-16777201\"/></TfrxPageHeader>",
             "Font.Name=\"Tahoma\""));
    const auto &objects = t.pages[0].bands[0].objects;
    EXPECT_EQ(objects[0].font.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(objects[0].font.pixelSize(), 11);
    EXPECT_EQ(objects[1].font.family(), QStringLiteral("Arial")); // the default, not the band's
    // As a 32-bit value -16777201 is 0xFF00000F. Read as plain BBGGRR its low byte 0F would give a
    // nearly black red, so the set top byte has to be recognised first and the colour looked up.
    EXPECT_EQ(objects[1].textColor, QColor(0xF0, 0xF0, 0xF0)); // a system colour
}

// Files whose attributes were written in a Windows code page, unknown elements and a script:
// read all the same, the unknown listed, the script never looked at.
TEST(TemplateReaderTest, StrayCodePageBytesUnknownElementsAndScriptsAreHandled)
{
    // The bytes FC, F6, DF and 80 are no valid UTF-8 although the header promises it; they are ü,
    // ö, ß and € in Windows-1252. In the test text the literal is broken after \xDF because the
    // letter e that follows is a hex digit and would otherwise be taken into the escape.
    const ReportTemplate latin
        = read("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport ReportOptions.Author=\"M\xFC"
               "ller\" ScriptText.Text=\"begin DeleteFile('x') end.\"><TfrxDataPage Name=\"D\"/>"
               "<TfrxReportPage Name=\"P\"><TfrxSubreport Name=\"G\" Height=\"5\"/>"
               "<TfrxMasterData Name=\"M\" Height=\"5\"><TfrxMemoView Name=\"T\" Text=\"Gr\xF6\xDF"
               "e \x80\"/><TfrxBarCodeView Name=\"B\"/></TfrxMasterData></TfrxReportPage>"
               "<TfrxDialogPage Name=\"Dlg\"/></TfrxReport>");
    EXPECT_EQ(latin.pages[0].bands.size(), 1);
    EXPECT_EQ(latin.pages[0].bands[0].objects.at(0).text, QStringLiteral("Größe €"));
    // Just the two unknown elements inside the report page are listed. The data page, the dialog
    // page and the script text add no warning, so a user is not told about parts that print
    // nothing anyway.
    EXPECT_EQ(latin.warnings.size(), 2);
    EXPECT_TRUE(latin.warnings.join(u' ').contains(QStringLiteral("TfrxBarCodeView")));
    EXPECT_TRUE(latin.warnings.join(u' ').contains(QStringLiteral("TfrxSubreport")));

    // Only the element whose font names charset 204 is read as Cyrillic.
    const ReportTemplate cyrillic = read(
        "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMemoView Name=\"T\" Font.Charset=\"204\" "
        "Text=\"\xCF\xF0\xE8\xE2\xE5\xF2\"/><TfrxMemoView Name=\"W\" Text=\"Gr\xF6\xDF"
        "e\"/></TfrxReportPage></TfrxReport>");
    // Both memos stand directly on the page, outside any band, and so land in the page's own
    // object list. The second has stray bytes too but no charset, and must still be read as
    // Western text: the charset of one element may not leak into the next.
    EXPECT_EQ(cyrillic.pages[0].objects.at(0).text, QStringLiteral("Привет"));
    EXPECT_EQ(cyrillic.pages[0].objects.at(1).text, QStringLiteral("Größe"));
}

// Each broken input has to end in a QuendraError whose text names the template and gives a reason
// a user can act on. The inputs range from XML that stops in the middle, through data that is no
// XML at all, to well-formed XML without a printable report page.
TEST(TemplateReaderTest, FilesThatCannotBeReadAreRefusedWithTheirNameAndWhy)
{
    const struct
    {
        // The entry with a zero byte passes its length, 10, explicitly: built from the bare
        // literal, the array would end at that zero after three bytes and the case would test
        // something else.
        QByteArray bytes;
        // Only a piece of the message, enough to tell which check refused the input.
        const char *reason;
    } cases[] = {
        { "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMasterData", "XML-Fehler" },
        { QByteArray("\x1F\x8B\x08\x00packed", 10), "keine XML-Datei" },
        { "", "keine XML-Datei" },
        { "<html><body>Wartung</body></html>", "keine Berichtsvorlage" },
        { "<TfrxReport Version=\"6\"><TfrxDialogPage Name=\"D\"/></TfrxReport>",
          "keine Berichtsseite" },
        { "<inherited ParentReport=\"Basis.fr3\"><TfrxReportPage Name=\"P\"/></inherited>",
          "„Basis.fr3“ abgeleitet" },
    };
    for (const auto &c : cases) {
        // The message is what matters here, so the exception is caught by hand. ADD_FAILURE does
        // not leave the test, so one template that is wrongly accepted does not hide the results
        // of the cases after it.
        try {
            read(c.bytes);
            ADD_FAILURE() << c.reason;
        } catch (const QuendraError &error) {
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("Die Vorlage „test.fr3“ kann nicht gelesen werden: ")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason)))
                << error.message().toStdString();
        }
    }

    // A template placed by hand is refused by its size before it is read.
    QTemporaryDir folder;
    QFile huge(folder.filePath(QStringLiteral("riesig.fr3")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Stretches the empty file to one byte above the limit without writing content. As the content
    // is no template either, only a size check that comes before parsing can give the message
    // expected below.
    ASSERT_TRUE(huge.resize(TemplateReader::kMaxFileBytes + 1));
    huge.close();
    try {
        TemplateReader::readFile(huge.fileName());
        ADD_FAILURE() << "read";
    } catch (const QuendraError &error) {
        // Compared in full: the message shows the bare file name without the temporary folder's
        // path, and the limit in MB.
        EXPECT_EQ(error.message(),
                  QStringLiteral("Die Vorlage „riesig.fr3“ kann nicht gelesen "
                                 "werden: sie ist größer als 16 MB."));
    }
}

TEST(TemplatePictureTest, BitmapsJpegsAndPngsInEitherDialect)
{
    // Wider than tall, so a decoder that mixed up the two sides would be noticed.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray png = encodedImage(image, "PNG");
    // The same picture in several wrappings. The last one has bytes before and after the PNG that
    // match no known header, so the decoder must search for the start of the picture and put up
    // with what trails it.
    const QByteArray cases[] = {
        storedPicture("TBitmap", encodedImage(image, "BMP"), true),
        storedPicture("TJPEGImage", encodedImage(image, "JPG"), true),
        storedPicture("TPngImage", png, false),
        QByteArray("\x03PNG\x0A" + littleEndian(quint32(png.size())) + png).toHex(),
        "00FF" + png.toHex() + "00", // an unknown header: found by its signature
    };
    for (const QByteArray &hex : cases) {
        const QImage decoded = decodeTemplatePicture(hex);
        ASSERT_FALSE(decoded.isNull()) << hex.left(40).toStdString();
        // Only the size is compared, since JPEG does not keep pixel colours exactly.
        EXPECT_EQ(decoded.size(), QSize(8, 4));
    }
    // Valid hex that holds no picture and text that is not hex at all both give a null image. The
    // caller has to test for that; no exception is thrown.
    EXPECT_TRUE(decodeTemplatePicture("04446174610A").isNull());
    EXPECT_TRUE(decodeTemplatePicture("not hex").isNull());
}

// Covers what is markup and what is not. A "<" followed by a blank and the unknown tag <x> stay in
// the text, &amp; becomes "&", and known tags vanish and leave a format range behind. Line breaks
// become U+2028, which Qt's text layout treats as a forced line end inside one paragraph.
TEST(RichTextTest, TagsBecomeFormatsAndTheRestStaysText)
{
    const RichText text = RichText::fromHtml(QStringLiteral(
        "<b>RP-39</b>\nBreite < 2 m &amp; <i>kursiv <font color=red>rot</font></i><x>"));
    EXPECT_EQ(text.text, QStringLiteral("RP-39\u2028Breite < 2 m & kursiv rot<x>"));
    // One range each for "RP-39", "kursiv " and "rot". Nested tags do not overlap in the result:
    // the innermost range carries the italic of its surroundings together with its own red.
    ASSERT_EQ(text.formats.size(), 3);
    EXPECT_EQ(text.formats[0].start, 0);
    EXPECT_EQ(text.formats[0].length, 5);
    EXPECT_EQ(text.formats[0].format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(text.formats[2].format.fontItalic());
    EXPECT_EQ(text.formats[2].format.foreground().color(), QColor(Qt::red));
    // Plain text keeps its tags as characters, and CR LF counts as one break, not two.
    EXPECT_EQ(RichText::plain(QStringLiteral("<b>a</b>\r\nb")).text,
              QStringLiteral("<b>a</b>\u2028b"));
}

TEST(ReportExpressionsTest, FieldsVariablesAndSystemValues)
{
    // Data, variables, row and the set for unknown expressions are handed to the context as
    // pointers, so they are declared before it and live as long as the test evaluates.
    ReportData data;
    data.addDataSet(QStringLiteral("Dokument"),
                    { record({ { "Datum", QStringLiteral("13.12.2026") } }) });
    const PrintRecord row
        = record({ { "Pos", QStringLiteral("7") }, { "Text", QStringLiteral("[kein Ausdruck]") } });
    const QList<std::pair<QString, QString>> variables
        = { { QStringLiteral("Firma"), QStringLiteral("Quendra") } };
    QSet<QString> unknown;
    ExpressionContext context;
    context.data = &data;
    context.variables = &variables;
    // There is no data set Artikel in the report data. Its fields resolve only because the context
    // names it as the current set and supplies the row, as happens while a data band prints.
    // Dokument is not current, so its field comes from the stored record.
    context.currentDataSet = QStringLiteral("Artikel");
    context.currentRecord = &row;
    context.line = 3;
    context.now = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 1));
    context.unknown = &unknown;
    // The delimiters are parameters because a template may replace the square brackets; a test
    // further down uses [% and %].
    const auto eval = [&](const char *text, const char *open = "[", const char *close = "]") {
        return evaluateExpressions(QString::fromUtf8(text), QString::fromLatin1(open),
                                   QString::fromLatin1(close), context);
    };
    // The data set was added as Dokument and is written dokument here, so names match without
    // regard to case.
    EXPECT_EQ(eval("Pos. [Artikel.\"Pos\"] vom [dokument.\"Datum\"]"),
              QStringLiteral("Pos. 7 vom 13.12.2026"));
    EXPECT_EQ(eval("[Artikel.\"Text\"]"),
              QStringLiteral("[kein Ausdruck]")); // data is not evaluated
    EXPECT_EQ(eval("[<Artikel.\"Pos\"> + ' / ' + <Firma>]"), QStringLiteral("7 / Quendra"));
    // The part from #n on is a format hint, which is dropped and not applied: the result is 7, not
    // 007.
    EXPECT_EQ(eval("[Artikel.\"Pos\" #n000]"), QStringLiteral("7"));
    EXPECT_EQ(eval("[Date] [TIME] [Line#]"), QStringLiteral("13.12.2026 09:05:01 3"));
    // The total is unknown while expressions are evaluated, so page numbers are first left as
    // marks in the text. withPageNumbers replaces them afterwards, here with sheet 2 of 5, for
    // both the bracketed and the <Page> spelling.
    EXPECT_EQ(withPageNumbers(eval("[Page#] / [TotalPages#] [<Page>] [TOTALPAGES]"), 2, 5),
              QStringLiteral("2 / 5 2 5"));
    // With other delimiters a plain [Firma] is ordinary text, even though a variable of that name
    // exists.
    EXPECT_EQ(eval("[% Artikel.\"Pos\" %] [Firma]", "[%", "%]"), QStringLiteral("7 [Firma]"));
    // An expression that cannot be evaluated prints nothing, while a bracket that is never closed
    // stays as written.
    EXPECT_EQ(eval("[IIF(<Flag>,'a','b')] [offen"), QStringLiteral(" [offen"));
    // Holds exactly one entry after all the calls above: the failed expression without its
    // brackets. The unclosed bracket is text and is not reported.
    EXPECT_EQ(unknown, QSet<QString> { QStringLiteral("IIF(<Flag>,'a','b')") });
}

// The expressions designers write: parentheses, arithmetic, comparisons, the string, number and
// date functions, aggregates over a band's rows; anything else prints as nothing.
TEST(ReportExpressionsTest, TheExpressionsDesignersWrite)
{
    ReportData data;
    data.addDataSet(
        QStringLiteral("Positionen"),
        { record(
              { { "Menge", QStringLiteral("2") }, { "BetragNetto", QStringLiteral("1.234,50") } }),
          record({ { "Menge", QStringLiteral("3") }, { "BetragNetto", QStringLiteral("10,00") } }),
          record({ { "Menge", QStringLiteral("5") },
                   { "BetragNetto", QStringLiteral("0,25") },
                   { "Text", QStringLiteral("[x]") } }) });
    data.addDataSet(QStringLiteral("Dokument"),
                    { record({ { "Datum", QStringLiteral("13.12.2026") },
                               { "Komission", QStringLiteral("  Bau A  ") } }) });
    // No current row is set, so this stands for printing after the data band. A bare field of
    // Positionen then reads the last walked row, Menge 5, while aggregates run over all three
    // rows.
    ExpressionContext context;
    context.data = &data;
    context.now = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 1));
    context.walkedDataSets = { QStringLiteral("positionen") };
    context.lastWalkedDataSet = QStringLiteral("Positionen");
    // Keys are in lower case although the expressions write MasterData1, so the evaluator must
    // lower a band's name before looking it up. The entry links the band to the data set its
    // aggregates run over.
    context.bandDataSets = { { QStringLiteral("masterdata1"), QStringLiteral("Positionen") } };

    // Some of the results traced: SUM adds 1234,50, 10,00 and 0,25 to 1244,75, printed without a
    // thousands point until FormatFloat asks for one. The average of 2, 3 and 5 is 3,333..., times
    // 100 rounds to 333, divided by 100 gives 3,33. '#.##' leaves out the zero before the comma,
    // so 0.5 prints as ",5".
    const std::pair<const char *, const char *> cases[] = {
        { "(<Positionen.\"Menge\">)", "5" },
        { "SUM(<Positionen.\"BetragNetto\">, MasterData1)", "1244,75" },
        { "FormatFloat('#,##0.00', SUM(<Positionen.\"BetragNetto\">,MasterData1))", "1.244,75" },
        { "FormatFloat('0.00 €', 3.5)", "3,50 €" },
        { "FormatFloat('#,##0.00;(#,##0.00)', -1234.5)", "(1.234,50)" },
        { "FormatFloat('0.00', -3.456)", "-3,46" },
        { "FormatFloat('#.##', 0.5)", ",5" },
        { "COUNT(MasterData1)", "3" },
        { "MAX(<Positionen.\"Menge\">, MasterData1, 1)", "5" },
        { "MIN(<Positionen.\"Menge\">, MasterData1)", "2" },
        { "Round(AVG(<Positionen.\"Menge\">) * 100) / 100", "3,33" },
        { "IIF(COUNT(MasterData1) > 2, 'viele', 'wenige')", "viele" },
        { "IIF((<Positionen.\"Menge\"> = 5) and not (1 > 2), 'ja', 'nein')", "ja" },
        { "IIF(<Positionen.\"Menge\"> <> 5, 'ja', 'nein')", "nein" },
        { "Trim(<Dokument.\"Komission\">)", "Bau A" },
        { "UpperCase(Trim(Dokument.\"Komission\"))", "BAU A" },
        { "LowerCase('ABC') + Copy('Rollladen', 1, 5) + IntToStr(Length('abc'))", "abcRolll3" },
        { "Round(2.5) + Round(3.5) + Round(-2.5)", "4" },
        { "IntToStr(7 div 2) + '/' + IntToStr(7 mod 3)", "3/1" },
        { "FloatToStr(10 / 4)", "2,5" },
        { "2 + 3 * 4", "14" },
        { "(2 + 3) * 4", "20" },
        { "-3 + 1", "-2" },
        { "<Positionen.\"Menge\"> + 1", "6" },
        { "StrToFloat('1,5') * 2", "3" },
        { "FormatDateTime('dd.mm.yyyy', StrToDate(<Dokument.\"Datum\">))", "13.12.2026" },
        { "FormatDateTime('d. mmmm yyyy', <Dokument.\"Datum\">)", "13. Dezember 2026" },
        { "DateToStr(Date) + ' ' + TimeToStr(Time)", "14.12.2026 09:05:01" },
        { "FormatDateTime('hh:mm', Time)", "09:05" },
        { "<Positionen.\"Text\">", "[x]" },
        { "'It''s'", "It's" },
    };
    for (const auto &[expression, expected] : cases) {
        // The result is an optional: an expression that yields an empty text and one that cannot
        // be evaluated are different answers.
        EXPECT_EQ(evaluateExpression(QString::fromUtf8(expression), context),
                  std::optional(QString::fromUtf8(expected)))
            << expression;
    }
    // Each kind of failure gives no value instead of an exception or a wrong number: unknown
    // function, band or data set, division by zero, text that is no number, missing arguments, an
    // open parenthesis, and an aggregate inside an aggregate. 9999999999999999999 lies above the
    // largest signed 64-bit integer, about 9.22e18, so it may not be converted for div.
    for (const char *unsupported :
         { "Unbekannt(1)", "SUM(<Positionen.\"Menge\">, KeinBand)", "1 / 0", "StrToFloat('abc')",
           "<Fehlt.\"X\">", "IIF(1, 2)", "(1 + 2", "9999999999999999999 div -1",
           "SUM(SUM(<Positionen.\"Menge\">, MasterData1), MasterData1)" }) {
        EXPECT_EQ(evaluateExpression(QString::fromUtf8(unsupported), context), std::nullopt)
            << unsupported;
    }
    // Nesting no designer writes is refused, not followed until the stack runs out.
    EXPECT_EQ(evaluateExpression(QString(100000, u'(') + u'1' + QString(100000, u')'), context),
              std::nullopt);
    // The counterpart to the refusal above: twenty levels, far more than a template needs, must
    // still be evaluated.
    EXPECT_EQ(evaluateExpression(QString(20, u'(') + u'1' + QString(20, u')'), context),
              std::optional(QStringLiteral("1")));
    // A long chain is bounded even though nothing in it is nested. 5000 additions are refused and
    // the 900 below still work, so a limit must stay between the two.
    EXPECT_EQ(
        evaluateExpression(QStringLiteral("1") + QStringLiteral("+1").repeated(5000), context),
        std::nullopt);
    EXPECT_EQ(evaluateExpression(QStringLiteral("1") + QStringLiteral("+1").repeated(900), context),
              std::optional(QStringLiteral("901")));
}

// A group header prints where its condition's value changes, its footer after the group's last
// row with the sums of the group; the summary sums them all.
TEST(ReportLayoutTest, GroupsWithTheirHeadersFootersAndSums)
{
    // Quotes and angle brackets inside attributes are character references; after parsing, the
    // footer's expression reads SUM(<Rows."N">, Zeilen). Footer and summary hold the same
    // expression, and only the place where it is evaluated decides whether it covers one group or
    // all rows.
    const auto reportTemplate = shared(page(
        "<TfrxGroupHeader Name=\"GH\" Height=\"20\" Top=\"100\" Condition=\"Rows.&#34;G&#34;\">"
        "<TfrxMemoView Name=\"Kopf\" Width=\"300\" Height=\"20\" Text=\"Gruppe "
        "[Rows.&#34;G&#34;]\"/></TfrxGroupHeader>"
        "<TfrxMasterData Name=\"Zeilen\" Height=\"20\" Top=\"150\" DataSetName=\"Rows\">"
        "<TfrxMemoView Name=\"Zeile\" Width=\"300\" Height=\"20\" Text=\"[Rows.&#34;N&#34;]\"/>"
        "</TfrxMasterData>"
        "<TfrxGroupFooter Name=\"GF\" Height=\"20\" Top=\"200\"><TfrxMemoView Name=\"Fuss\" "
        "Width=\"300\" Height=\"20\" Text=\"Summe [SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen)]\"/>"
        "</TfrxGroupFooter>"
        "<TfrxReportSummary Name=\"S\" Height=\"20\" Top=\"300\"><TfrxMemoView Name=\"Alle\" "
        "Width=\"300\" Height=\"20\" Text=\"Gesamt [SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen)]\"/>"
        "</TfrxReportSummary>"));
    QList<PrintRecord> rows;
    // One letter per row, with N counting from 1 to 6. Group A holds 1 and 2, B holds 3 to 5 and C
    // only 6, which gives the sums 3, 12 and 6 and the total 21.
    const char *groups = "AABBBC";
    for (int i = 0; i < 6; ++i)
        rows.append(record(
            { { "G", QString(QChar::fromLatin1(groups[i])) }, { "N", QString::number(i + 1) } }));
    ReportData data;
    data.addDataSet(QStringLiteral("Rows"), rows);
    const PreparedReport report = ReportLayout::prepare(reportTemplate, data);
    ASSERT_EQ(report.pages.size(), 1);
    QStringList printed;
    // Starts above the sheet so that the first item passes. Every band here has exactly one memo,
    // so strictly growing tops prove that the list order is also the order on paper.
    qreal lastTop = -1;
    for (const PlacedItem &item : report.pages[0].items) {
        printed.append(item.text->text());
        EXPECT_GT(item.rect.top(), lastTop);
        lastTop = item.rect.top();
    }
    EXPECT_EQ(printed,
              QString::fromUtf8("Gruppe A|1|2|Summe 3|Gruppe B|3|4|5|Summe 12|Gruppe C|6|"
                                "Summe 6|Gesamt 21")
                  .split(u'|'));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'|').toStdString();
}

// Frame sides set on their own and a memo turned by a quarter: read, and drawn so.
TEST(ReportLayoutTest, FrameSidesOfTheirOwnAndTurnedText)
{
    const auto reportTemplate = shared(
        page("<TfrxReportTitle Name=\"T\" Height=\"200\">"
             "<TfrxMemoView Name=\"Kasten\" Left=\"20\" Top=\"20\" Width=\"100\" Height=\"40\" "
             "Frame.Typ=\"15\" Frame.LeftLine.Width=\"6\" Frame.TopLine.Color=\"255\" "
             "Frame.BottomLine.Style=\"fsDash\" Text=\"\"/>"
             "<TfrxMemoView Name=\"Senkrecht\" Left=\"200\" Top=\"20\" Width=\"30\" Height=\"160\" "
             "Rotation=\"90\" Font.Height=\"-20\" Text=\"SENKRECHT\"/></TfrxReportTitle>"));
    const ReportObject &box = reportTemplate->pages[0].bands[0].objects[0];
    // The array runs left, right, top, bottom, the same order as the bits of Frame.Typ. Only the
    // left side has a width of its own; the right one falls back to 1.
    EXPECT_EQ(box.frame.lines[0].width, 6);
    EXPECT_EQ(box.frame.lines[1].width, 1);
    EXPECT_EQ(box.frame.lines[2].color, QColor(Qt::red));
    EXPECT_EQ(box.frame.lines[3].style, Qt::DashLine);
    EXPECT_EQ(reportTemplate->pages[0].bands[0].objects[1].rotation, 90);

    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    // The image is as large in pixels as the sheet, so the rectangles of placed items can be used
    // directly as pixel positions.
    QImage image(report.pages[0].size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before any pixel is read. The same pattern is used in
        // the other test that looks at the image.
        QPainter painter(&image);
        ReportPainter::paintPage(painter, report, 0);
    }
    const QRect frame = itemNamed(report.pages[0], "Kasten")->rect.toAlignedRect();
    const int middle = frame.center().y();
    EXPECT_NE(image.pixel(frame.left() + 2, middle), qRgb(255, 255, 255)); // the wide left side
    EXPECT_EQ(image.pixel(frame.right() - 3, middle), qRgb(255, 255, 255));

    // The turned text lies across the box's height: its ink is taller than wide.
    const QRect turned = itemNamed(report.pages[0], "Senkrecht")->rect.toAlignedRect();
    // Starts as a null rectangle, which Qt ignores when uniting, so the result is the tight box
    // around all pixels that are not white.
    QRect ink;
    for (int y = turned.top(); y <= turned.bottom(); ++y)
        for (int x = turned.left(); x <= turned.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // Nine capital letters in a row are much wider than tall when not turned, so a ratio above
    // three the other way round can only come from turned text.
    EXPECT_GT(ink.height(), 3 * ink.width());
}

// In a band that grows, a column rule stretched to the band's bottom reaches it, and an object
// below one that was moved moves with it instead of being overlapped.
TEST(ReportLayoutTest, RulesReachTheBottomAndStackedObjectsMoveTogether)
{
    // Text covers x from 0 to 200, Darunter from 100 to 300 and Zuunterst from 250 to 350.
    // Zuunterst therefore does not lie below Text at all and moves only because Darunter, which it
    // does lie below, has moved. RowCount makes the band print once without a data set.
    const auto reportTemplate = shared(page(
        "<TfrxMasterData Name=\"M\" Height=\"80\" RowCount=\"1\" Stretched=\"True\">"
        "<TfrxMemoView Name=\"Text\" Width=\"200\" Height=\"20\" StretchMode=\"smActualHeight\" "
        "Text=\"1&#13;&#10;2&#13;&#10;3&#13;&#10;4&#13;&#10;5&#13;&#10;6\"/>"
        "<TfrxMemoView Name=\"Darunter\" Left=\"100\" Top=\"25\" Width=\"200\" Height=\"20\" "
        "Text=\"a\"/><TfrxMemoView Name=\"Zuunterst\" Left=\"250\" Top=\"50\" Width=\"100\" "
        "Height=\"20\" Text=\"b\"/>"
        "<TfrxLineView Name=\"Linie\" Left=\"400\" Width=\"0\" Height=\"80\" "
        "StretchMode=\"smMaxHeight\"/></TfrxMasterData>"));
    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    ASSERT_EQ(report.pages.size(), 1);
    const PreparedPage &sheet = report.pages[0];
    const qreal grown = itemNamed(sheet, "Text")->rect.height() - 20;
    // Makes sure the memo really grew well beyond its 20 px. With no growth the position checks
    // below would hold without anything having moved.
    ASSERT_GT(grown, 40);
    const qreal top = itemNamed(sheet, "Text")->rect.top();
    EXPECT_NEAR(itemNamed(sheet, "Darunter")->rect.top() - top, 25 + grown, 1e-6);
    EXPECT_NEAR(itemNamed(sheet, "Zuunterst")->rect.top() - top, 50 + grown, 1e-6);
    // The grown band ends at its lowest object, 70 + grown, and not at its designed 80 plus the
    // growth. The rule, designed 80 high, is stretched to exactly that bottom.
    EXPECT_NEAR(itemNamed(sheet, "Linie")->rect.bottom(),
                itemNamed(sheet, "Zuunterst")->rect.bottom(), 1e-6);
}

// A band that may not split does not fit below a tall title: it goes whole to the next sheet.
TEST(ReportLayoutTest, ABandThatMayNotSplitGoesWholeToTheNextSheet)
{
    // The title takes 900 of about 1047 px, so the band of 300 finds less than 150 below it.
    // AllowSplit is left out, which means the band may not be cut.
    const auto reportTemplate = shared(
        page("<TfrxReportTitle Name=\"T\" Height=\"900\"/>"
             "<TfrxMasterData Name=\"M\" Height=\"300\" RowCount=\"1\" Top=\"950\">"
             "<TfrxShapeView Name=\"Kasten\" Width=\"300\" Height=\"300\"/></TfrxMasterData>"));
    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    ASSERT_EQ(report.pages.size(), 2);
    EXPECT_EQ(itemNamed(report.pages[0], "Kasten"), nullptr);
    const PlacedItem *box = itemNamed(report.pages[1], "Kasten");
    ASSERT_NE(box, nullptr);
    // The full height shows that the box was moved and not divided, with no part left behind on
    // the first sheet.
    EXPECT_EQ(box->rect.height(), 300);
}

// A memo's display format, printf-like or FormatFloat-like, with the template's separators; a
// value that is no number or date for it stays as it is.
TEST(ReportExpressionsTest, DisplayFormats)
{
    using Kind = DisplayFormat::Kind;
    struct Case
    {
        Kind kind;
        const char *pattern;
        // The separators concern only the output. The value is read in German notation whatever
        // they are: "1244,75" with a point for decimals and a comma for thousands prints as
        // 1,244.75.
        const char *decimal;
        const char *thousands;
        const char *value;
        const char *printed;
    };
    // %2.2n groups thousands and %2.2f does not. A section for negative amounts replaces the sign:
    // -5 with "Gutschrift "0.00 prints without a minus. Text that is no number and an empty value
    // come back unchanged. The absurd precision in the last row is cut to 15 decimals, so a
    // pattern cannot ask for a text of two billion digits.
    const Case cases[] = {
        { Kind::Numeric, "%2.2n", ",", ".", "1244,75", "1.244,75" },
        { Kind::Numeric, "%2.2n", ",", ".", "-1234567,5", "-1.234.567,50" },
        { Kind::Numeric, "%2.2n", ".", ",", "1244,75", "1,244.75" },
        { Kind::Numeric, "%2.2f", ",", ".", "1244,75", "1244,75" },
        { Kind::Numeric, "%2.2f", ",", ".", "3", "3,00" },
        { Kind::Numeric, "%g", ",", ".", "2,5", "2,5" },
        { Kind::Numeric, "%d", ",", ".", "2,6", "3" },
        { Kind::Numeric, "#,##0.00 €", ",", ".", "1244,75", "1.244,75 €" },
        // Quoted text is printed as it stands, dots, zeros and semicolons in it included.
        { Kind::Numeric, "#,##0.00 \"St.\"", ",", ".", "1244,75", "1.244,75 St." },
        { Kind::Numeric, "'Nr. '0", ",", ".", "7", "Nr. 7" },
        { Kind::Numeric, "0.00 'm²';\"Gutschrift \"0.00", ",", ".", "-5", "Gutschrift 5,00" },
        { Kind::Numeric, "#,##0.00 \"EUR; 10,0 %\"", ",", ".", "3", "3,00 EUR; 10,0 %" },
        // An empty negative or zero section stands for the positive one.
        { Kind::Numeric, "#,##0.00;;", ",", ".", "-1244,75", "-1.244,75" },
        { Kind::Numeric, "0.00 €;(0.00 €);", ",", ".", "0", "0,00 €" },
        { Kind::Numeric, "0.00 €;(0.00 €);", ",", ".", "-2", "(2,00 €)" },
        { Kind::Numeric, "%2.2n", ",", ".", "Pauschal", "Pauschal" },
        { Kind::Numeric, "%2.2n", ",", ".", "", "" },
        { Kind::DateTime, "dd.mm.yyyy", ",", ".", "13.12.2026", "13.12.2026" },
        { Kind::DateTime, "d. mmmm yyyy", ",", ".", "3.12.2026", "3. Dezember 2026" },
        { Kind::None, "%2.2n", ",", ".", "1244,75", "1244,75" },
        { Kind::Numeric, "%.2000000000e", ",", ".", "2,5", "2,500000000000000e+00" },
    };
    for (const Case &c : cases) {
        const DisplayFormat format { c.kind, QString::fromUtf8(c.pattern),
                                     QString::fromLatin1(c.decimal),
                                     QString::fromLatin1(c.thousands) };
        EXPECT_EQ(applyDisplayFormat(format, QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.printed))
            << c.pattern << " " << c.value;
    }
}

// In a data band an aggregate runs over the rows printed so far; in the summary over all.
TEST(ReportLayoutTest, ASumInTheBandAndInTheSummary)
{
    // The same SUM stands in the data band and in the summary. In the memo with a display format,
    // the format applies to the value of the expression and not to the memo's whole text, so
    // "Netto " stays in front of the formatted amount.
    const auto reportTemplate = shared(page(
        "<TfrxMasterData Name=\"Zeilen\" Height=\"20\" DataSetName=\"Rows\">"
        "<TfrxMemoView Name=\"Laufend\" Width=\"300\" Height=\"20\" "
        "Text=\"[SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen)]\"/></TfrxMasterData>"
        "<TfrxReportSummary Name=\"S\" Height=\"20\" Top=\"400\"><TfrxMemoView Name=\"Summe\" "
        "Width=\"300\" Height=\"20\" Text=\"Summe: [FormatFloat('#,##0.00', "
        "SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen))]\"/><TfrxMemoView Name=\"Format\" Top=\"20\" "
        "Width=\"300\" Height=\"20\" DisplayFormat.Kind=\"fkNumeric\" "
        "DisplayFormat.FormatStr=\"%2.2n EUR\" Text=\"Netto [SUM(&#60;Rows.&#34;N&#34;&#62;)]\"/>"
        "</TfrxReportSummary>"));
    QList<PrintRecord> rows;
    // Gives 1000,50, 2000,50, 3000,50 and 4000,50. The running totals are 1000,5, 3001, 6001,5 and
    // 10002; without a format they show neither thousands points nor trailing zeros.
    for (int i = 1; i <= 4; ++i)
        rows.append(record({ { "N", QStringLiteral("%1,50").arg(i * 1000) } }));
    ReportData data;
    data.addDataSet(QStringLiteral("Rows"), rows);
    const PreparedReport report = ReportLayout::prepare(reportTemplate, data);
    ASSERT_EQ(report.pages.size(), 1);
    QStringList running;
    for (const PlacedItem &item : report.pages[0].items)
        if (item.object->name == u"Laufend")
            running.append(item.text->text());
    EXPECT_EQ(running, QString::fromLatin1("1000,5 3001 6001,5 10002").split(u' '));
    EXPECT_EQ(itemNamed(report.pages[0], "Summe")->text->text(),
              QStringLiteral("Summe: 10.002,00"));
    EXPECT_EQ(itemNamed(report.pages[0], "Format")->text->text(),
              QStringLiteral("Netto 10.002,00 EUR"));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'|').toStdString();
}

// A data band over more rows than a sheet holds: page header from the second sheet on, the
// footer on each, the header of the data band repeated, the summary after the last row.
TEST(ReportLayoutTest, RowsFlowOverSheetsWithHeadersFootersAndSummary)
{
    // The column header is written after the data band but has the smaller Top, 250 against 300,
    // and must print first: bands are ordered by position and not by their order in the file.
    const auto reportTemplate = shared(page(
        "<TfrxReportTitle Name=\"Title\" Height=\"100\"><TfrxMemoView Name=\"TitleText\" "
        "Width=\"300\" Height=\"20\" Text=\"Angebot ab [Rows.&#34;N&#34;]\"/></TfrxReportTitle>"
        "<TfrxPageHeader Name=\"PH\" Height=\"30\" PrintOnFirstPage=\"False\" "
        "Top=\"150\"><TfrxMemoView Name=\"PageText\" Width=\"300\" Height=\"20\" Text=\"Seite "
        "[Page#] von [TotalPages#]\"/></TfrxPageHeader>"
        "<TfrxMasterData Name=\"M\" Height=\"40\" DataSetName=\"Rows\" Top=\"300\"><TfrxMemoView "
        "Name=\"Row\" Width=\"300\" Height=\"20\" Text=\"[Rows.&#34;N&#34;]\"/></TfrxMasterData>"
        "<TfrxHeader Name=\"H\" Height=\"25\" ReprintOnNewPage=\"True\" Top=\"250\"><TfrxMemoView "
        "Name=\"ColumnHeads\" Width=\"300\" Height=\"20\" Text=\"Pos.\"/></TfrxHeader>"
        "<TfrxReportSummary Name=\"S\" Height=\"60\" Top=\"400\"><TfrxMemoView Name=\"Sum\" "
        "Width=\"300\" Height=\"20\" Text=\"Summe bis [Rows.&#34;N&#34;]\"/></TfrxReportSummary>"
        "<TfrxPageFooter Name=\"PF\" Height=\"50\" Top=\"500\" PrintOnFirstPage=\"False\">"
        "<TfrxMemoView Name=\"Bank\" "
        "Width=\"300\" Height=\"20\" Text=\"IBAN\"/></TfrxPageFooter>"));
    QList<PrintRecord> rows;
    for (int i = 1; i <= 60; ++i)
        rows.append(record({ { "N", QString::number(i) } }));
    ReportData data;
    // Added in lower case while the template says Rows, so the data band has to find its set
    // without regard to case.
    data.addDataSet(QStringLiteral("rows"), rows);
    const PreparedReport report = ReportLayout::prepare(reportTemplate, data);

    // A4 at 10 mm margins, less the footer: 997 px. Sheet 1: title and heads, then 21 rows of 40,
    // and not the footer; later sheets: page header and heads, then 23.
    ASSERT_EQ(report.pages.size(), 3);
    const auto namesOn = [&](int sheet) {
        QStringList names;
        for (const PlacedItem &item : report.pages[sheet].items)
            names.append(item.object->name);
        return names;
    };
    EXPECT_EQ(namesOn(0).mid(0, 3), QString::fromLatin1("TitleText ColumnHeads Row").split(u' '));
    // Title and column heads take 125 px, leaving 872 of 997, and 21 rows of 40 fit. The footer's
    // 50 px stay reserved although it does not print on this sheet; without that, 23 rows would
    // fit.
    EXPECT_EQ(namesOn(0).count(QStringLiteral("Row")), 21);
    EXPECT_FALSE(namesOn(0).contains(QStringLiteral("Bank")));
    EXPECT_EQ(namesOn(1).last(), QStringLiteral("Bank"));
    EXPECT_EQ(namesOn(1).mid(0, 3), QString::fromLatin1("PageText ColumnHeads Row").split(u' '));
    // Page header and column heads take 55 px, leaving 942 of 997: 23 rows need 920 and a 24th
    // does not fit.
    EXPECT_EQ(namesOn(1).count(QStringLiteral("Row")), 23);
    // The remainder: 60 less 21 and 23.
    EXPECT_EQ(namesOn(2).count(QStringLiteral("Row")), 16);
    // The footer is placed after everything else on its sheet, the summary included, although it
    // is laid out against the bottom edge.
    EXPECT_EQ(namesOn(2).mid(namesOn(2).size() - 2), QString::fromLatin1("Sum Bank").split(u' '));
    EXPECT_FALSE(namesOn(0).contains(QStringLiteral("PageText")));

    // Every row once, in order; the footer at the bottom of the printable area.
    int expected = 1;
    qreal lastBottom = 0;
    for (const PreparedPage &sheet : report.pages) {
        for (const PlacedItem &item : sheet.items) {
            if (item.object->name == u"Row") {
                // Rows may touch but not overlap; the small tolerance absorbs rounding in the sums
                // of heights.
                EXPECT_GT(item.rect.top(), lastBottom - 1e-6);
                lastBottom = item.rect.bottom();
                ++expected;
            } else if (item.object->name == u"Bank") {
                // Measured from the lower margin, so the footer is at the same height on the last
                // sheet, which the rows do not fill.
                EXPECT_NEAR(item.rect.top(), (297 - 10) * kPixelsPerMillimetre - 50, 0.01);
            }
        }
        // Positions start again at the top of each sheet, so the last bottom must not be carried
        // over.
        lastBottom = 0;
    }
    // The counter started at 1, so 61 means sixty rows over all sheets, none lost or printed twice
    // at a page break.
    EXPECT_EQ(expected, 61);
    // Outside the band a row's field shows the first row before it and the last one after it.
    EXPECT_EQ(itemNamed(report.pages[0], "TitleText")->text->text(),
              QStringLiteral("Angebot ab 1"));
    EXPECT_EQ(itemNamed(report.pages[2], "Sum")->text->text(), QStringLiteral("Summe bis 60"));
    // The page header comes first on the second sheet. Its text still holds marks for the page
    // numbers, because the number of sheets is known only when the layout is finished; they are
    // filled in on use.
    const PlacedItem &numbers = report.pages[1].items.first();
    EXPECT_EQ(withPageNumbers(numbers.textWithPageMarks, 2, 3), QStringLiteral("Seite 2 von 3"));
}

// A stretched band grows with a long text, the objects below move down with it, and when it
// may split, it is cut between two lines of the text and continues on the next sheet.
TEST(ReportLayoutTest, StretchedBandsGrowPushAndSplitBetweenLines)
{
    QString lines;
    for (int i = 1; i <= 120; ++i)
        lines += QStringLiteral("Zeile %1&#13;&#10;").arg(i);
    // Below spans the same width as the long memo and has to move down with its growth. Beside
    // starts at x 400, right of the memo's 300, and therefore keeps its place although it also
    // stands lower in the band.
    const auto reportTemplate
        = shared(page("<TfrxMasterData Name=\"M\" Height=\"30\" RowCount=\"1\" Stretched=\"True\" "
                      "AllowSplit=\"True\">"
                      "<TfrxMemoView Name=\"Long\" Width=\"300\" Height=\"20\" "
                      "StretchMode=\"smActualHeight\" Text=\""
                      + lines.toUtf8()
                      + "\"/><TfrxLineView Name=\"Below\" Top=\"25\" Width=\"300\" Height=\"0\"/>"
                        "<TfrxMemoView Name=\"Beside\" Left=\"400\" Top=\"25\" Width=\"100\" "
                        "Height=\"20\" Text=\"x\"/>"
                        "</TfrxMasterData>"));
    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    ASSERT_GE(report.pages.size(), 2);
    const auto find = [&](int sheet, const char *name) -> const PlacedItem * {
        for (const PlacedItem &item : report.pages[sheet].items)
            if (item.object->name == QLatin1String(name))
                return &item;
        return nullptr;
    };
    const PlacedItem *first = find(0, "Long");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->firstLine, 0);
    const int shown = first->lineEnd;
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 120);
    EXPECT_LE(first->rect.bottom(), (297 - 10) * kPixelsPerMillimetre + 1e-6);
    // The text begins gapY below the top of its box. The lines counted as shown must fit
    // completely into this part's rectangle, or the last one would be cut through at the page
    // break.
    EXPECT_LE(first->rect.top() + first->object->gapY + first->text->height(0, shown),
              first->rect.bottom() + 1e-6);
    EXPECT_NE(find(0, "Beside"), nullptr); // beside the text: not pushed
    // Follows the text from sheet to sheet: every part must begin at the line where the previous
    // one ended. The end is compared with the text's own line count, since the trailing line break
    // makes the number of lines differ from the number of entries written.
    int continued = shown;
    for (int sheet = 1; sheet < report.pages.size(); ++sheet) {
        const PlacedItem *rest = find(sheet, "Long");
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->firstLine, continued);
        continued = rest->lineEnd < 0 ? first->text->lineCount() : rest->lineEnd;
    }
    EXPECT_EQ(continued, first->text->lineCount());
    const PlacedItem *below = find(int(report.pages.size()) - 1, "Below");
    ASSERT_NE(below, nullptr); // pushed below the text, onto the last sheet
}

} // namespace

namespace {

// Sizes no page has and numbers that are none: read within bounds, laid out on a bounded number
// of sheets, or refused when even that would be absurd.
TEST(ReportLayoutTest, AbsurdSizesAreBoundedOrRefused)
{
    // The paper height of 0 is raised to 10 mm, less than the two default margins of 10 mm
    // together, so no room for bands is left at all. The layout must still make progress with the
    // title and come to an end.
    const auto bounded = shared(
        "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"1e300\" PaperHeight=\"0\">"
        "<TfrxReportTitle Name=\"T\" Height=\"1e300\"><TfrxMemoView Name=\"M\" Width=\"nan\" "
        "Height=\"inf\" Font.Height=\"-1e20\" Font.Style=\"1e20\" Frame.Typ=\"-1e20\" Text=\"x\"/>"
        "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
    const ReportObject &memo = bounded->pages[0].bands[0].objects[0];
    EXPECT_LE(bounded->pages[0].bands[0].height, 100000);
    EXPECT_LE(memo.font.pixelSize(), 400);
    // The sides must fit into four bits, whatever number the file gave; any other bit left over
    // fails here.
    EXPECT_EQ(memo.frame.sides & ~15, 0);
    EXPECT_DOUBLE_EQ(bounded->pages[0].paper.width(), 5000);
    EXPECT_DOUBLE_EQ(bounded->pages[0].paper.height(), 10);
    const PreparedReport report = ReportLayout::prepare(bounded, ReportData());
    EXPECT_GE(report.pages.size(), 1);
    EXPECT_LT(report.pages.size(), 5000);

    // One row is about 96 sheets high at 1047 px a sheet, so a thousand of them go far beyond 5000
    // sheets. The reader accepts the template, and it is the layout that has to stop.
    const auto endless
        = shared(page("<TfrxMasterData Name=\"M\" Height=\"100000\" RowCount=\"1000\"/>"));
    try {
        ReportLayout::prepare(endless, ReportData());
        ADD_FAILURE() << "laid out";
    } catch (const QuendraError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("mehr als 5000 Seiten")))
            << error.message().toStdString();
    }

    // Too many objects in a band, pictures, or objects printed in all: refused with the reason.
    const auto repeated = [](const QByteArray &element, int count) {
        QByteArray all;
        for (int i = 0; i < count; ++i)
            all += element;
        return all;
    };
    const QByteArray line = "<TfrxLineView Width=\"10\" Height=\"0\"/>";
    const QByteArray picture = "<TfrxPictureView Width=\"10\" Height=\"10\" "
                               "Picture.PropData=\"00\"/>";
    // One element above each limit, 1001 against 1000 and 101 against 100. These limits belong to
    // the reader, so read alone must refuse them and no layout is attempted.
    const std::pair<QByteArray, const char *> refused[] = {
        { page("<TfrxMasterData Name=\"Viele\" Height=\"20\">" + repeated(line, 1001)
               + "</TfrxMasterData>"),
          "das Band „Viele“ hat mehr als 1000 Objekte" },
        { page("<TfrxReportTitle Name=\"T\" Height=\"20\">" + repeated(picture, 101)
               + "</TfrxReportTitle>"),
          "sie hat mehr als 100 Bilder" },
    };
    for (const auto &[xml, reason] : refused) {
        try {
            read(xml);
            ADD_FAILURE() << reason;
        } catch (const QuendraError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(reason)))
                << error.message().toStdString();
        }
    }
    // A thousand objects is the most a band may have, and a thousand rows of it place exactly
    // 1000000 objects. The template uses the band twice to pass that bound. Rows only 2 px high
    // keep the layout to a few sheets, so the bound on sheets cannot be the one that refuses it.
    const QByteArray band = "<TfrxMasterData Height=\"2\" RowCount=\"1000\">" + repeated(line, 1000)
        + "</TfrxMasterData>";
    try {
        ReportLayout::prepare(shared(page(band + band)), ReportData());
        ADD_FAILURE() << "laid out";
    } catch (const QuendraError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("mehr als 1000000 Objekte")))
            << error.message().toStdString();
    }
}

// A title that starts a new page starts the first; a box around rows split between sheets is
// divided with them and never runs into the footer.
TEST(ReportLayoutTest, FirstSheetAndBoxesAroundSplitRows)
{
    QByteArray lines;
    for (int i = 1; i <= 150; ++i)
        lines += "Zeile " + QByteArray::number(i) + "&#13;&#10;";
    // Two memos with different line heights share the band, so a cut that falls between two lines
    // of one may run through a line of the other. Each must find its own last line that still
    // fits, and the box behind them is divided along with the row.
    const auto reportTemplate = shared(
        page("<TfrxReportTitle Name=\"Title\" Height=\"40\" StartNewPage=\"True\"><TfrxMemoView "
             "Name=\"TitleText\" Width=\"100\" Height=\"20\" Text=\"A\"/></TfrxReportTitle>"
             "<TfrxMasterData Name=\"M\" Height=\"30\" RowCount=\"1\" Stretched=\"True\" "
             "AllowSplit=\"True\">"
             "<TfrxShapeView Name=\"Box\" Width=\"400\" Height=\"30\" StretchMode=\"smMaxHeight\"/>"
             "<TfrxMemoView Name=\"Small\" Left=\"5\" Width=\"200\" Height=\"20\" "
             "StretchMode=\"smActualHeight\" Text=\""
             + lines
             + "\"/>"
               "<TfrxMemoView Name=\"Large\" Left=\"210\" Top=\"10\" Width=\"180\" Height=\"20\" "
               "Font.Height=\"-31\" "
               "StretchMode=\"smActualHeight\" Text=\""
             + lines.left(400)
             + "\"/>"
               "</TfrxMasterData><TfrxPageFooter Name=\"F\" Height=\"40\"/>"));
    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    ASSERT_GE(report.pages.size(), 2);
    // The title stands on the first sheet, so StartNewPage on the very first band leaves no blank
    // sheet in front of it.
    EXPECT_NE(itemNamed(report.pages[0], "TitleText"), nullptr);
    const qreal footerTop = (297 - 10) * kPixelsPerMillimetre - 40;
    for (const char *name : { "Small", "Large" }) {
        int next = 0;
        int total = 0;
        for (const PreparedPage &sheet : report.pages) {
            const PlacedItem *part = itemNamed(sheet, name);
            // A memo may be finished before the last sheet, so its absence there is no error. What
            // counts is that the parts which do exist follow on from each other.
            if (!part)
                continue;
            total = part->text->lineCount();
            EXPECT_EQ(part->firstLine, next) << name; // no line skipped or repeated
            const int end = part->lineEnd < 0 ? total : part->lineEnd;
            // Every line shown whole inside its part of the memo.
            EXPECT_LE(part->object->gapY + part->text->height(part->firstLine, end),
                      part->rect.height() + 1e-6)
                << name;
            next = end;
        }
        EXPECT_EQ(next, total) << name;
    }
    for (const PreparedPage &sheet : report.pages) {
        for (const PlacedItem &item : sheet.items) {
            // Covers the box as well as the memos: its stretched outline has to end above the
            // footer on the sheets where the row continues.
            if (item.object && item.object->name != u"F") {
                EXPECT_LE(item.rect.bottom(), footerTop + 1e-6) << item.object->name.toStdString();
            }
        }
    }
}

// A memo with the page number split between sheets paints every sheet; asked for more lines
// than it has, a text draws what it has.
// A memo that does not stretch breaks its text only at blanks: an amount wider than its box runs
// past the box's side instead of losing digits, and both that and lines cut off below are listed.
TEST(ReportLayoutTest, AnAmountWiderThanItsBoxPrintsWholeAndIsListed)
{
    // The first memo is too narrow for its amount and the second too low for its two lines, while
    // the third fits. With three rows each problem occurs three times.
    const auto reportTemplate = shared(
        page("<TfrxMasterData Name=\"M\" Height=\"60\" RowCount=\"3\">"
             "<TfrxMemoView Name=\"Betrag\" Left=\"200\" Width=\"46\" Height=\"18\" "
             "HAlign=\"haRight\" Text=\"12345,67\"/>"
             "<TfrxMemoView Name=\"Hinweis\" Left=\"300\" Width=\"200\" Height=\"18\" "
             "Text=\"Erste Zeile&#13;&#10;Zweite Zeile\"/>"
             "<TfrxMemoView Name=\"Passt\" Left=\"300\" Top=\"30\" Width=\"200\" Height=\"18\" "
             "Text=\"1,00\"/></TfrxMasterData>"));
    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    ASSERT_EQ(report.pages.size(), 1);
    const PlacedItem *amount = itemNamed(report.pages[0], "Betrag");
    ASSERT_NE(amount, nullptr);
    // The amount has no blank to break at, so it stays on one line even though it is wider than 46
    // px.
    EXPECT_EQ(amount->text->lineCount(), 1);
    const QStringList expected {
        QStringLiteral("Text von „Betrag“ ist breiter als sein Feld und läuft darüber hinaus"),
        QStringLiteral("Text von „Hinweis“ ist höher als sein Feld und wird abgeschnitten"),
    };
    // Compared as a whole list: each memo is named once and not once per row, and the memo that
    // fits is not mentioned.
    EXPECT_EQ(report.warnings, expected);

    // Right-aligned, the digits that do not fit run out on the left, not clipped at the box.
    QImage image(report.pages[0].size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ReportPainter::paintPage(painter, report, 0);
    }
    const QRect box = amount->rect.toAlignedRect();
    // Looks at a strip from 40 to 3 px left of the box, where no other object stands. The gap next
    // to the box keeps the box's own edge from counting as overflowing text.
    bool inkLeftOfTheBox = false;
    for (int y = box.top(); y < box.bottom() && !inkLeftOfTheBox; ++y)
        for (int x = box.left() - 40; x < box.left() - 2 && !inkLeftOfTheBox; ++x)
            inkLeftOfTheBox = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inkLeftOfTheBox);
}

// Every line contains page marks, so the text that is painted differs from the text that was
// measured and split. The narrow memo also wraps its lines, which makes a line number differ from
// an entry in the source text.
TEST(ReportLayoutTest, NumberedMemosSplitAndPaint)
{
    QByteArray lines;
    for (int i = 1; i <= 120; ++i)
        lines += "Seite [Page#] von [TotalPages#], Zeile " + QByteArray::number(i) + "&#13;&#10;";
    const auto reportTemplate = shared(page("<TfrxMasterData Name=\"M\" Height=\"20\" "
                                            "RowCount=\"1\" Stretched=\"True\" AllowSplit=\"True\">"
                                            "<TfrxMemoView Name=\"N\" Width=\"120\" Height=\"20\" "
                                            "StretchMode=\"smActualHeight\" Text=\""
                                            + lines + "\"/></TfrxMasterData>"));
    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    ASSERT_GE(report.pages.size(), 2);
    // Each sheet is painted with its own index, as the page number comes from it. No pixels are
    // compared; the test is that painting a part from the middle of the text works on every sheet.
    for (int index = 0; index < report.pages.size(); ++index) {
        QImage image(report.pages[index].size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPainter::paintPage(painter, report, index);
    }
    const ReportObject &memo = reportTemplate->pages[0].bands[0].objects[0];
    // Borrows the template's memo for its font and width but has a short text of its own, which is
    // needed to ask for lines that do not exist.
    const MemoText twoLines(memo, RichText::plain(QStringLiteral("a\nb")));
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    // Starts at the second of two lines and asks for an end at 10. The range has to be limited to
    // the lines that are there.
    twoLines.draw(painter, QRectF(0, 0, 200, 100), 1, 10);
}

} // namespace

// Two levels of groups: an inner group restarts when the outer one does, each footer sums its
// own group, and the running-total flag sums on across groups.
TEST(ReportLayoutTest, NestedGroupsWithTheirOwnSumsAndARunningTotal)
{
    // The outer condition is written bare and the inner one in brackets; both forms must work.
    // Footers mirror the headers: the one nearer the rows closes the inner group, the one further
    // down the outer. The third argument 2 in the inner footer asks SUM not to restart with the
    // group.
    const auto reportTemplate = shared(page(
        "<TfrxGroupHeader Name=\"GA\" Height=\"20\" Top=\"50\" Condition=\"Rows.&#34;A&#34;\">"
        "<TfrxMemoView Name=\"KopfA\" Width=\"300\" Height=\"20\" Text=\"A [Rows.&#34;A&#34;]\"/>"
        "</TfrxGroupHeader>"
        "<TfrxGroupHeader Name=\"GB\" Height=\"20\" Top=\"100\" Condition=\"[Rows.&#34;B&#34;]\">"
        "<TfrxMemoView Name=\"KopfB\" Width=\"300\" Height=\"20\" Text=\"B [Rows.&#34;B&#34;]\"/>"
        "</TfrxGroupHeader>"
        "<TfrxMasterData Name=\"Zeilen\" Height=\"20\" Top=\"150\" DataSetName=\"Rows\">"
        "<TfrxMemoView Name=\"Zeile\" Width=\"300\" Height=\"20\" Text=\"[Rows.&#34;N&#34;]\"/>"
        "</TfrxMasterData>"
        "<TfrxGroupFooter Name=\"FB\" Height=\"20\" Top=\"200\"><TfrxMemoView Name=\"FussB\" "
        "Width=\"300\" Height=\"20\" Text=\"Summe B [SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen)] "
        "lauf [SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen, 2)]\"/></TfrxGroupFooter>"
        "<TfrxGroupFooter Name=\"FA\" Height=\"20\" Top=\"250\"><TfrxMemoView Name=\"FussA\" "
        "Width=\"300\" Height=\"20\" Text=\"Summe A [SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen)] "
        "([COUNT(Zeilen)])\"/></TfrxGroupFooter>"));
    ReportData data;
    // Between the third and fourth row B stays 2 while A changes from x to y. The inner group has
    // to end there all the same, or rows 3 and 4 would be summed together as 7.
    data.addDataSet(QStringLiteral("Rows"),
                    { record({ { "A", QStringLiteral("x") },
                               { "B", QStringLiteral("1") },
                               { "N", QStringLiteral("1") } }),
                      record({ { "A", QStringLiteral("x") },
                               { "B", QStringLiteral("1") },
                               { "N", QStringLiteral("2") } }),
                      record({ { "A", QStringLiteral("x") },
                               { "B", QStringLiteral("2") },
                               { "N", QStringLiteral("3") } }),
                      record({ { "A", QStringLiteral("y") },
                               { "B", QStringLiteral("2") },
                               { "N", QStringLiteral("4") } }) });
    const PreparedReport report = ReportLayout::prepare(reportTemplate, data);
    ASSERT_EQ(report.pages.size(), 1);
    QStringList printed;
    for (const PlacedItem &item : report.pages[0].items)
        printed.append(item.text->text());
    // Where the outer group ends, the inner footer prints before the outer one, and both headers
    // are printed again. The inner sums are 3, 3 and 4, while the running total goes on over them
    // as 3, 6 and 10. The outer footer gives its sum with the row count in parentheses.
    EXPECT_EQ(printed,
              QString::fromUtf8("A x|B 1|1|2|Summe B 3 lauf 3|B 2|3|Summe B 3 lauf 6|"
                                "Summe A 6 (3)|A y|B 2|4|Summe B 4 lauf 10|Summe A 4 (1)")
                  .split(u'|'));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'|').toStdString();
}

// A group header kept together with its group does not end a sheet: with no room for a row
// below it, it starts the next one. A group header that starts a new page does so.
TEST(ReportLayoutTest, GroupHeadersKeptTogetherOrOnANewSheet)
{
    // The title leaves about 47 px on the first sheet: enough for the group header of 20, but not
    // for header and row together, which need 60. The condition is the row's own number, so each
    // of the two rows forms a group.
    const auto layout = [](const char *groupAttributes) {
        const auto reportTemplate = shared(page(
            "<TfrxReportTitle Name=\"T\" Height=\"1000\"/>"
            "<TfrxGroupHeader Name=\"G\" Height=\"20\" Top=\"1100\" Condition=\"Rows.&#34;N&#34;\" "
            + QByteArray(groupAttributes)
            + "><TfrxMemoView Name=\"Kopf\" Width=\"300\" Height=\"20\" Text=\"Kopf\"/>"
              "</TfrxGroupHeader><TfrxMasterData Name=\"M\" Height=\"40\" Top=\"1200\" "
              "DataSetName=\"Rows\"><TfrxMemoView Name=\"Zeile\" Width=\"300\" Height=\"20\" "
              "Text=\"[Rows.&#34;N&#34;]\"/></TfrxMasterData>"));
        ReportData data;
        data.addDataSet(
            QStringLiteral("Rows"),
            { record({ { "N", QStringLiteral("1") } }), record({ { "N", QStringLiteral("2") } }) });
        return ReportLayout::prepare(reportTemplate, data);
    };
    const PreparedReport loose = layout("");
    ASSERT_EQ(loose.pages.size(), 2);
    EXPECT_NE(itemNamed(loose.pages[0], "Kopf"), nullptr); // the header alone at the bottom

    const PreparedReport together = layout("KeepTogether=\"True\"");
    ASSERT_EQ(together.pages.size(), 2);
    EXPECT_EQ(itemNamed(together.pages[0], "Kopf"), nullptr);
    // Both groups with header and row are on the second sheet. The title band has no objects and
    // so adds no items on the first.
    EXPECT_EQ(together.pages[1].items.size(), 4);

    // Each group on a sheet of its own: the first below the title, kept with its row.
    const PreparedReport newPages = layout("StartNewPage=\"True\" KeepTogether=\"True\"");
    // The title's sheet and one for each group. Having both attributes must not break the page
    // twice for the same header, which would show up as an additional sheet.
    ASSERT_EQ(newPages.pages.size(), 3);
    EXPECT_EQ(newPages.pages[1].items.size(), 2);
    EXPECT_EQ(newPages.pages[2].items.size(), 2);
}

// A memo's box taller than a sheet is cut across sheets after its text ended: the text is not
// cut short for it, and no part claims lines past the last one.
TEST(ReportLayoutTest, ATallBoxCutAfterItsTextEnds)
{
    // At about 1047 px a sheet, 2500 px need two full sheets and a third with the remaining 400 or
    // so. The three lines of text all fit at the top of the first.
    const auto reportTemplate = shared(
        page("<TfrxMasterData Name=\"M\" Height=\"2500\" RowCount=\"1\" AllowSplit=\"True\">"
             "<TfrxMemoView Name=\"Hoch\" Width=\"300\" Height=\"2500\" "
             "Text=\"a&#13;&#10;b&#13;&#10;c\"/></TfrxMasterData>"));
    const PreparedReport report = ReportLayout::prepare(reportTemplate, ReportData());
    ASSERT_EQ(report.pages.size(), 3); // the whole text on the first, the box on all three
    int linesDrawn = 0;
    for (const PreparedPage &sheet : report.pages) {
        const PlacedItem *memo = itemNamed(sheet, "Hoch");
        ASSERT_NE(memo, nullptr);
        const int lines = memo->text->lineCount();
        const int end = memo->lineEnd < 0 ? lines : memo->lineEnd;
        EXPECT_LE(memo->firstLine, lines);
        EXPECT_LE(end, lines);
        // Parts of the box after the end of the text may have an empty range, which counts as zero
        // lines. The sum over all sheets then shows that each line is drawn exactly once.
        linesDrawn += std::max(0, end - memo->firstLine);
    }
    EXPECT_EQ(linesDrawn, 3);
}

// Sums in a data band carry their total from row to row; work beyond the bound refuses the
// template with its name instead of holding the window.
TEST(ReportExpressionsTest, AggregatesCarryTheirTotalsAndTheirWorkIsBounded)
{
    QList<PrintRecord> rows;
    for (int i = 1; i <= 100; ++i)
        rows.append(record({ { "N", QString::number(i) } }));
    ReportData data;
    data.addDataSet(QStringLiteral("Rows"), rows);
    // Allows work on 150 rows. Carrying the total forward, a hundred rows cost one step each;
    // adding up from the first row every time would take 5050 steps and be refused in the loop
    // below.
    AggregateTotals totals(150);
    ExpressionContext context;
    context.data = &data;
    context.currentDataSet = QStringLiteral("Rows");
    context.bandDataSets = { { QStringLiteral("zeilen"), QStringLiteral("Rows") } };
    // The totals live outside the context and are shared by all the calls, which is what lets one
    // evaluation continue from the one before.
    context.totals = &totals;
    context.templateFile = QStringLiteral("gross.fr3");
    const QString sum = QStringLiteral("SUM(<Rows.\"N\">, Zeilen)");
    for (int line = 1; line <= 100; ++line) {
        // Row and line number are moved on together: the line number tells the aggregate how many
        // rows have been printed so far.
        context.currentRecord = &rows[line - 1];
        context.line = line;
        ASSERT_EQ(evaluateExpression(sum, context), QString::number(line * (line + 1) / 2));
    }
    // The same sum again over fewer rows (a page footer behind the data band) or all of them
    // costs nothing; another one over them passes the bound.
    context.line = 50;
    EXPECT_EQ(evaluateExpression(sum, context), QStringLiteral("1275"));
    context.line = 100;
    EXPECT_EQ(evaluateExpression(sum, context), QStringLiteral("5050"));
    try {
        // A different aggregate cannot use the totals kept for the sum and has to go over the
        // hundred rows itself. With the hundred already spent that makes 200, above the 150
        // allowed.
        evaluateExpression(QStringLiteral("MAX(<Rows.\"N\">, Zeilen)"), context);
        FAIL() << "not refused";
    } catch (const QuendraError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("„gross.fr3“")))
            << error.message().toStdString();
    }
}

// A row that may split but whose text lies below the space left moves to the next sheet with its
// amount, and counts in that sheet's footer, not in the one above it.
TEST(ReportLayoutTest, ARowCountsOnTheSheetWhereItsAmountPrints)
{
    // Less the footer a sheet has about 1027 px, so ten rows of 100 leave 27. The eleventh row may
    // be split, but its amount stands 40 px down and does not fit there. Rows 1 to 10 therefore
    // add up to 55 on the first sheet and rows 11 to 15 to 65 on the second.
    const auto reportTemplate = shared(page(
        "<TfrxMasterData Name=\"Zeilen\" Height=\"100\" DataSetName=\"Rows\" AllowSplit=\"True\">"
        "<TfrxMemoView Name=\"Betrag\" Top=\"40\" Width=\"300\" Height=\"20\" "
        "Text=\"[Rows.&#34;N&#34;]\"/></TfrxMasterData>"
        "<TfrxPageFooter Name=\"F\" Height=\"20\" Top=\"500\"><TfrxMemoView Name=\"Summe\" "
        "Width=\"300\" Height=\"20\" Text=\"[SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen)]\"/>"
        "</TfrxPageFooter>"));
    QList<PrintRecord> rows;
    for (int i = 1; i <= 15; ++i)
        rows.append(record({ { "N", QString::number(i) } }));
    ReportData data;
    data.addDataSet(QStringLiteral("Rows"), rows);
    const PreparedReport report = ReportLayout::prepare(reportTemplate, data);
    ASSERT_EQ(report.pages.size(), 2);
    for (const PreparedPage &sheet : report.pages) {
        int shown = 0;
        for (const PlacedItem &item : sheet.items)
            if (item.object && item.object->name == u"Betrag")
                shown += item.text->text().toInt();
        // Compares the footer with the amounts actually found on the sheet and not with fixed
        // numbers, so the check holds wherever the page break falls.
        EXPECT_EQ(itemNamed(sheet, "Summe")->text->text(), QString::number(shown));
    }
}

namespace {

// Rows whose amount prints below a description of several lines split between sheets: each row
// counts on the sheet where its amount prints, so every page sum is the sum of the amounts on
// that sheet.
TEST(ReportLayoutTest, APageSumIsTheSumOfTheAmountsOnItsSheetWhenRowsSplit)
{
    // The amount stands directly below the stretching description and is pushed down by it. When a
    // row is cut, the description can begin on one sheet while the amount lands on the next, and
    // the row must then count on the later one.
    const auto reportTemplate = shared(page(
        "<TfrxMasterData Name=\"Zeilen\" Height=\"40\" DataSetName=\"Rows\" Stretched=\"True\" "
        "AllowSplit=\"True\">"
        "<TfrxMemoView Name=\"Text\" Width=\"300\" Height=\"20\" StretchMode=\"smActualHeight\" "
        "Text=\"[Rows.&#34;T&#34;]\"/>"
        "<TfrxMemoView Name=\"Betrag\" Top=\"20\" Width=\"300\" Height=\"20\" "
        "Text=\"[Rows.&#34;N&#34;]\"/></TfrxMasterData>"
        "<TfrxPageFooter Name=\"F\" Height=\"20\" Top=\"500\"><TfrxMemoView Name=\"Summe\" "
        "Width=\"300\" Height=\"20\" Text=\"[SUM(&#60;Rows.&#34;N&#34;&#62;, Zeilen)]\"/>"
        "</TfrxPageFooter>"));
    QList<PrintRecord> rows;
    for (int i = 1; i <= 120; ++i) {
        QStringList lines;
        // Gives between one and seven lines, changing from row to row, so that page breaks fall at
        // different places within the rows.
        for (int line = 0; line <= i % 7; ++line)
            lines.append(QStringLiteral("Beschreibung %1, Zeile %2").arg(i).arg(line + 1));
        rows.append(record({ { "N", QString::number(i) }, { "T", lines.join(u'\n') } }));
    }
    ReportData data;
    data.addDataSet(QStringLiteral("Rows"), rows);
    const PreparedReport report = ReportLayout::prepare(reportTemplate, data);
    ASSERT_GE(report.pages.size(), 4);
    int splitRows = 0;
    int total = 0;
    for (const PreparedPage &sheet : report.pages) {
        int shown = 0;
        for (const PlacedItem &item : sheet.items) {
            if (item.object && item.object->name == u"Betrag")
                shown += item.text->text().toInt();
            // A lineEnd that is not negative marks a description that goes on on the next sheet,
            // so this counts the cuts.
            if (item.object && item.object->name == u"Text" && item.lineEnd >= 0)
                ++splitRows;
        }
        total += shown;
        const PlacedItem *sum = itemNamed(sheet, "Summe");
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->text->text(), QString::number(shown));
    }
    // Guards the test itself: if heights changed so that no row was cut, the sums would still
    // agree, but the case this test is for would no longer occur.
    EXPECT_GT(splitRows, 0) << "no row split";
    // All amounts from 1 to 120 add up to 7260. An amount printed on both sheets of a cut row, or
    // on neither, could still agree with its own footer but would change this total.
    EXPECT_EQ(total, 120 * 121 / 2);
}

} // namespace
