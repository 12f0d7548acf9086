/*
 * Tests a dealer's article dialog by driving its real widgets and comparing what is sent, shown
 * and stored on disk. The tests on the fixture load an article by number into a form that each of
 * them builds anew, click as a dealer would, and then read the requests and prompts that were
 * recorded. Those records grow during a test, so the checks compare totals or a count taken
 * beforehand. Where a click brings up a dialog or window, a timer set going beforehand answers it.
 * The last test swaps the portal for one with prepared answers, set by path before each load, to
 * reach broken pictures and error answers.
 */
#include "CannedPortal.h"
#include "DealerFixture.h"
#include "core/answers/Errors.h"
#include "core/articles/ArticleFileList.h"
#include "core/articles/ArticleList.h"
#include "core/common/StringGrid.h"
#include "gui/articles/ArticleFilesPage.h"
#include "gui/articles/CalculationGroup.h"
#include "gui/articles/DescriptionBrowser.h"
#include "gui/articles/PropertiesDialog.h"
#include "gui/articles/TArtikelEditForm.h"
#include "gui/articles/TArtikelForm.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kDetail = QStringLiteral("artikel_anzeigen_detail.php");
const QString kPrice = QStringLiteral("artikel_preisberechnen.php");
const QString kAdd = QStringLiteral("artikel_favoriten_hinzufuegen.php");
const QString kRemove = QStringLiteral("artikel_favoriten_loeschen.php");

// A file that cannot be opened gives the text "(fehlt)", so a missing file differs from an empty
// one in a failed comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(fehlt)");
}

class ArticleDetailTest : public DealerFixture
{
protected:
    // Looks the id up through the session, so the tests name articles by number and hold no fixed
    // ids. Text that is no number becomes 0.
    qlonglong articleId(const char *number)
    {
        return session.articleId(QString::fromLatin1(number)).toLongLong();
    }
    // The bytes the portal keeps for a file below its address.
    static QByteArray portalFile(const QString &path)
    {
        // The server path comes percent-encoded while the files on disk carry their plain names,
        // so "%20" has to become a blank again before the file is looked up.
        return readAll(sharedPortal().dataFolder() + QStringLiteral("/files")
                       + QUrl::fromPercentEncoding(path.toUtf8()));
    }
    // Answers the properties dialog when it comes up: first the change, then the button; stops
    // when the answerer goes.
    std::unique_ptr<QTimer> answerPropertiesWith(std::function<void(PropertiesDialog &)> change,
                                                 bool confirm)
    {
        // The tests read the request straight after the click on Button5, so the dialog has to be
        // answered while that click is still being handled. A timer does this from within the
        // event loop. The caller must keep the returned pointer until the click is over, because
        // destroying the timer ends the answering.
        auto answerer = std::make_unique<QTimer>();
        // The change is captured by value, since the timer fires long after this function has
        // returned. With the form as context the connection ends when the form does.
        QObject::connect(answerer.get(), &QTimer::timeout, &form, [this, change, confirm] {
            if (!form.Eigenschaften->isVisible())
                return;
            // Counts the times the dialog was found open, which lets a test prove that none came
            // up for an article without properties.
            ++propertyDialogs;
            // An empty function, passed as {}, leaves the offered values as they are. The change
            // has to come before the button, which takes the values as they then stand.
            if (change)
                change(*form.Eigenschaften);
            (confirm ? form.Eigenschaften->OKButton : form.Eigenschaften->AbbrechenButton)->click();
        });
        answerer->start(20);
        return answerer;
    }

    TArtikelEditForm form { portal };
    int propertyDialogs = 0;
};

TEST_F(ArticleDetailTest, TheArticleWithDescriptionPictureAndFavouriteMark)
{
    const qlonglong id = articleId("RP-37-PU");
    ASSERT_TRUE(form.loadArticle(id));
    // The whole list is compared, so an additional field or another order fails as well.
    EXPECT_EQ(lastFields(kDetail).fields(),
              (Fields { { QStringLiteral("id"), QString::number(id) },
                        { QStringLiteral("benutzer"), kDealer1 },
                        { QStringLiteral("bearbeiter"), QStringLiteral("K10001@TEST-PC") } }));
    EXPECT_EQ(form.ArtikelnummerEdit->text(), QStringLiteral("RP-37-PU"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quendra - Tellaro - Artikel - (RP-37-PU)"));
    EXPECT_TRUE(
        form.BeschreibungMemo->toPlainText().contains(QStringLiteral("Rollladenprofil AR 37")));
    EXPECT_TRUE(form.Kalkulation->BreiteEdit->isEnabled());
    EXPECT_TRUE(form.Kalkulation->HoeheEdit->isEnabled());
    EXPECT_FALSE(form.WebshopImage->pixmap().isNull());
    EXPECT_EQ(form.currentPage(), QStringLiteral("Stammdaten"));

    // The description: a page of its own in the cache, UTF-8 and saying so.
    const QByteArray page = readAll(datenModul.CacheDir + QStringLiteral("/%1.htm").arg(id));
    // The meta element has to be the very first thing in the file. On failure the first 60 bytes
    // are printed.
    EXPECT_TRUE(page.startsWith("<meta charset=\"utf-8\">")) << page.left(60).toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Lieferung ab Lager").toUtf8()));
    EXPECT_TRUE(
        form.CppWebBrowser->toPlainText().contains(QStringLiteral("Rollladenprofil AR 37")));

    // Filling sent no favourite request; the dealer's clicks do, with the article only.
    EXPECT_FALSE(form.FavoritCheckBox->isChecked());
    EXPECT_TRUE(requests(kAdd).isEmpty());
    // click() toggles the box and emits clicked as a mouse click would, while loading an article
    // sets the mark without any request.
    form.FavoritCheckBox->click();
    ASSERT_EQ(requests(kAdd).size(), 1);
    EXPECT_EQ(requests(kAdd).first().fields.fields(),
              (Fields { { QStringLiteral("artikelid"), QString::number(id) } }));
    // The mark now comes back from the portal. The count of add requests staying at 1 shows that
    // setting the box while filling is not taken for a click.
    ASSERT_TRUE(form.loadArticle(id));
    EXPECT_TRUE(form.FavoritCheckBox->isChecked());
    EXPECT_EQ(requests(kAdd).size(), 1);
    // Clicking a box that is already set goes to the other script, with the same single field.
    form.FavoritCheckBox->click();
    ASSERT_EQ(requests(kRemove).size(), 1);
    EXPECT_EQ(requests(kRemove).first().fields.fields(),
              (Fields { { QStringLiteral("artikelid"), QString::number(id) } }));

    // A price per piece leaves no dimension to type.
    ASSERT_TRUE(form.loadArticle(articleId("HS-1-B")));
    EXPECT_FALSE(form.Kalkulation->BreiteEdit->isEnabled());
    EXPECT_FALSE(form.Kalkulation->HoeheEdit->isEnabled());
}

TEST_F(ArticleDetailTest, APriceForEachPriceTypeWithTheFieldsInTheirOrder)
{
    // One article with what its form must allow and send: width and height say whether the field
    // can be edited, not whether a size is sent.
    struct Case
    {
        const char *number;
        bool width;
        bool height;
        Fields properties; // the first value of every list, as the dialog offers it
    };
    // An empty property list also means that no dialog may appear. The order within a list is the
    // order in which the fields must be sent.
    const Case cases[] = {
        { "HS-1-B", false, false, {} },
        { "RM-60-10-F",
          false,
          false,
          { { QStringLiteral("funksystem"), QStringLiteral("433 MHz") } } },
        { "GU-14-gr", true, false, {} },
        { "FS-20-A", true, false, { { QStringLiteral("farbe"), QStringLiteral("weiß") } } },
        { "T-1001", true, true, {} },
        { "RP-39-PU",
          true,
          true,
          { { QStringLiteral("farbe"), QStringLiteral("weiß") },
            { QStringLiteral("endleiste"), QStringLiteral("Standard") } } },
        { "RK-165-A",
          true,
          true,
          { { QStringLiteral("revision"), QStringLiteral("innen") },
            { QStringLiteral("farbe"), QStringLiteral("weiß") } } },
    };
    for (const Case &c : cases) {
        const qlonglong id = articleId(c.number);
        ASSERT_TRUE(form.loadArticle(id)) << c.number;
        EXPECT_EQ(form.Kalkulation->BreiteEdit->isEnabled(), c.width) << c.number;
        EXPECT_EQ(form.Kalkulation->HoeheEdit->isEnabled(), c.height) << c.number;
        // setText also works on a disabled field, so 120 is expected as massx even for HS-1-B. The
        // height is left at 100, and the differing values would show the two being swapped.
        form.Kalkulation->BreiteEdit->setText(QStringLiteral("120"));
        // The counter runs on through the loop, so each round compares against its own start.
        const int dialogsBefore = propertyDialogs;
        const auto answerer = answerPropertiesWith({}, true);
        form.Kalkulation->Button5->click();
        // Kept as a copy because the same fields are posted again below to obtain the expected
        // prices.
        const FormFields sent = lastFields(kPrice);
        Fields expected { { QStringLiteral("id"), QString::number(id) },
                          { QStringLiteral("anzahl"), QStringLiteral("1") },
                          { QStringLiteral("massx"), QStringLiteral("120") },
                          { QStringLiteral("massy"), QStringLiteral("100") } };
        // The properties follow the four fixed fields. For RP-39-PU this gives id, anzahl, massx,
        // massy, farbe, endleiste.
        expected.append(c.properties);
        EXPECT_EQ(sent.fields(), expected) << c.number;
        EXPECT_EQ(propertyDialogs - dialogsBefore, c.properties.isEmpty() ? 0 : 1) << c.number;

        // The prices as the portal calculates them for exactly these fields.
        const Answer price = session.postAnswer(
            QStringLiteral("/programm/funktionen_xml/artikel/artikel_preisberechnen.php"), sent);
        // Without this check a refused second request could supply empty prices to compare with.
        ASSERT_EQ(price.header().field("Fehler"), QStringLiteral("0")) << c.number;
        EXPECT_EQ(form.Kalkulation->PreisVKNettoEdit->text(), price.header().field("PreisVKNetto"))
            << c.number;
        EXPECT_EQ(form.Kalkulation->PreisVKStueckEdit->text(),
                  price.header().field("PreisVKStueck"));
        EXPECT_EQ(form.Kalkulation->PreisVKEinheitEdit->text(),
                  price.header().field("PreisVKEinheit"));
        // Two empty texts would also be equal, so the comparison above needs a price to be there.
        EXPECT_FALSE(form.Kalkulation->PreisVKNettoEdit->text().isEmpty());
        // After a successful calculation the memo holds readable text without markup. A refusal
        // shows the raw answer instead, as the next test checks.
        EXPECT_FALSE(form.Kalkulation->ErgebnisMemo->toPlainText().contains(u'<'));
    }
    EXPECT_TRUE(prompts.answerErrors.isEmpty());
}

TEST_F(ArticleDetailTest, ACancelledDialogStillCalculatesAndAnErrorKeepsTheLastPrices)
{
    ASSERT_TRUE(form.loadArticle(articleId("FS-20-A")));
    // "Abbrechnen" after choosing anthrazit: the value shown is used.
    auto answerer = answerPropertiesWith(
        [](PropertiesDialog &dialog) {
            // The cast relies on the first control being a combo box, which holds for farbe, the
            // one property of this article.
            static_cast<QComboBox *>(dialog.control(0))
                ->setCurrentText(QStringLiteral("anthrazit"));
        },
        false);
    form.Kalkulation->AnzahlEdit->clear(); // an empty quantity is not sent
    form.Kalkulation->Button5->click();
    // The field anzahl is left out altogether rather than sent empty, and anthrazit arrives
    // although the dialog was cancelled.
    EXPECT_EQ(lastFields(kPrice).fields(),
              (Fields { { QStringLiteral("id"), QString::number(articleId("FS-20-A")) },
                        { QStringLiteral("massx"), QStringLiteral("100") },
                        { QStringLiteral("massy"), QStringLiteral("100") },
                        { QStringLiteral("farbe"), QStringLiteral("anthrazit") } }));
    // Remembered from the successful calculation. It must not be empty, or finding it unchanged
    // after the refusal would prove nothing.
    const QString net = form.Kalkulation->PreisVKNettoEdit->text();
    ASSERT_FALSE(net.isEmpty());

    // A length the article is not made in: the portal refuses, the last prices stay.
    form.Kalkulation->AnzahlEdit->setText(QStringLiteral("1"));
    form.Kalkulation->BreiteEdit->setText(QStringLiteral("99999"));
    // The assignment destroys the earlier timer, so the cancelling answerer cannot reach this
    // dialog.
    answerer = answerPropertiesWith({}, true);
    form.Kalkulation->Button5->click();
    ASSERT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_EQ(form.Kalkulation->PreisVKNettoEdit->text(), net);
    EXPECT_TRUE(
        form.Kalkulation->ErgebnisMemo->toPlainText().contains(QStringLiteral("<Fehler>1")));
}

TEST_F(ArticleDetailTest, PicturesWithPreviewsAreOpenedAndSaved)
{
    const qlonglong id = articleId("RP-37-PU");
    const QString thumbs = QStringLiteral("_thumb.jpg");
    ASSERT_TRUE(form.loadArticle(id));
    form.resize(1000, 800);
    form.show();
    form.showPage(QStringLiteral("Produktbilder"));
    StringGrid &pictures = form.BilderPage->files();
    // The grid counts its heading as a row: one heading and three pictures.
    ASSERT_EQ(pictures.gridRowCount(), 1 + 3);
    // cell() takes the column first and then the row, with the heading as row 0.
    EXPECT_EQ(pictures.cell(3, 0), QStringLiteral("Titel"));
    const int namesColumn = ArticleFileList::fileNameColumn(ArticleFiles::Kind::Picture);
    EXPECT_EQ(pictures.cell(namesColumn, 3), QStringLiteral("rollladenpanzer-schnitt.jpg"));
    // The view does not count the heading, so its row 0 is grid row 1. Rows 0 and 1 have previews
    // and are taller.
    EXPECT_EQ(form.BilderStringGrid->rowHeight(0), ArticleFilesPage::kPreviewRowHeight);
    EXPECT_EQ(form.BilderStringGrid->rowHeight(1), ArticleFilesPage::kPreviewRowHeight);
    EXPECT_LT(form.BilderStringGrid->rowHeight(2), 40); // no preview

    // The two previews come once; drawing the rows again asks for nothing.
    ASSERT_TRUE(waitForRequests(thumbs, 2));
    // repaint() draws at once, where update() would only queue the drawing.
    form.BilderStringGrid->viewport()->repaint();
    // A surplus request could arrive late, so events run for a while before the count is taken.
    letEventsRun(200);
    EXPECT_EQ(requests(thumbs).size(), 2);
    // Another showing of the article asks again.
    ASSERT_TRUE(form.loadArticle(id));
    form.showPage(QStringLiteral("Produktbilder"));
    // Requests add up over the test: two from the first showing and two from this one.
    ASSERT_TRUE(waitForRequests(thumbs, 4));
    letEventsRun(200);
    EXPECT_EQ(requests(thumbs).size(), 4);

    // "detail.jpeg" is kept as ".jpg" and opened; saved under the name the dealer confirms.
    form.BilderStringGrid->setCurrentIndex(pictures.index(1, 1));
    form.BilderPage->openButton->click();
    ASSERT_EQ(prompts.opened.size(), 1);
    EXPECT_EQ(prompts.opened.first(),
              home.filePath(
                  QStringLiteral("Anlagen/Produktbilder/%1/rollladenpanzer-detail.jpg").arg(id)));
    // Column 0 of the row supplies the number from which the server path is built, here with the
    // portal's own ending ".jpeg".
    const QByteArray original = portalFile(
        ArticleFiles::serverPath(ArticleFiles::Kind::Picture, pictures.cell(0, 2).toLongLong(),
                                 QStringLiteral("rollladenpanzer-detail.jpeg")));
    // A JPEG file begins with the bytes FF D8. This rules out that the text for a missing file is
    // compared below.
    ASSERT_TRUE(original.startsWith("\xFF\xD8"));
    EXPECT_EQ(readAll(prompts.opened.first()), original);
    prompts.nextFileName = home.filePath(QStringLiteral("Ablage/dach.jpeg"));
    // Opening a file for writing does not create its folder, so the folder has to exist before the
    // save.
    QDir().mkpath(home.filePath(QStringLiteral("Ablage")));
    form.BilderPage->saveButton->click();
    EXPECT_EQ(readAll(prompts.nextFileName), original);
}

TEST_F(ArticleDetailTest, AttachmentsWithBlanksAndUmlautsAndAScriptThatIsNotRun)
{
    const qlonglong article = articleId("RP-37-PU");
    ASSERT_TRUE(form.loadArticle(article));
    form.show();
    form.showPage(QStringLiteral("Anlagen"));
    const QString folder = home.filePath(QStringLiteral("Anlagen/Artikel/%1/").arg(article));
    StringGrid &attachments = form.AnlagenPage->files();
    // One heading row and five attachments.
    ASSERT_EQ(attachments.gridRowCount(), 1 + 5);
    const int names = ArticleFileList::fileNameColumn(ArticleFiles::Kind::Attachment);
    const QString table = QStringLiteral("rollladenpanzer Maßtabelle Größen.csv");
    EXPECT_EQ(attachments.cell(names, 3), table);

    // View row 2 is grid row 3, the one whose name was checked above.
    form.AnlagenStringGrid->setCurrentIndex(attachments.index(2, 1));
    form.AnlagenPage->openButton->click();
    ASSERT_EQ(prompts.opened.size(), 1);
    EXPECT_EQ(prompts.opened.first(), folder + table);
    EXPECT_EQ(readAll(prompts.opened.first()),
              portalFile(ArticleFiles::serverPath(ArticleFiles::Kind::Attachment,
                                                  attachments.cell(0, 3).toLongLong(), table)));
    // The name went percent-encoded.
    const auto fetched = requests(QStringLiteral("Gr%C3%B6%C3%9Fen.csv"));
    // In UTF-8 "ö" is C3 B6 and "ß" is C3 9F, so "Größen" travels as "Gr%C3%B6%C3%9Fen". One
    // request under that name shows that the file was fetched just once.
    EXPECT_EQ(fetched.size(), 1);

    // The script is kept where the message says, not opened.
    form.AnlagenStringGrid->setCurrentIndex(attachments.index(3, 1));
    form.AnlagenPage->openButton->click();
    // Still the one file from before, so the script did not reach the opener.
    EXPECT_EQ(prompts.opened.size(), 1);
    const QString script = folder + QStringLiteral("einstellhilfe.sh");
    EXPECT_TRUE(QFile::exists(script));
    // last() may not be called on an empty list, so this has to stop the test first.
    ASSERT_FALSE(prompts.messages.isEmpty());
    EXPECT_TRUE(prompts.messages.last().text.contains(script));

    // A name with a folder in it: the copy stays in the article's folder, under its plain name.
    const QString drawing = QStringLiteral("zeichnungen/Schnitt A-A.pdf");
    ASSERT_EQ(attachments.cell(names, 5), drawing);
    form.AnlagenStringGrid->setCurrentIndex(attachments.index(4, 1));
    form.AnlagenPage->openButton->click();
    ASSERT_EQ(prompts.opened.size(), 2);
    // The "x" need not exist. It lets absolutePath() cut both paths back to their folder in the
    // same way, so a copy placed in a subfolder "zeichnungen" would fail here.
    EXPECT_EQ(QFileInfo(prompts.opened.last()).absolutePath(),
              QFileInfo(folder + QStringLiteral("x")).absolutePath());
    EXPECT_EQ(readAll(prompts.opened.last()),
              portalFile(ArticleFiles::serverPath(ArticleFiles::Kind::Attachment,
                                                  attachments.cell(0, 5).toLongLong(), drawing)));
}

TEST_F(ArticleDetailTest, ABrowsedArticleOpensItsDetailAndThePageIsLoadedAfterwards)
{
    TArtikelForm browser(portal);
    // The search is set before the window is shown, so that row 0 is the wanted article when the
    // list arrives.
    browser.presetSearch(QStringLiteral("HS-1-B"), QStringLiteral("Artikelnummer"));
    browser.resize(900, 500);
    browser.show();
    ASSERT_TRUE(waitUntil([&] { return browser.articleList().LoadedFirstRow == 1; }));
    // Taken once the first page has loaded, as the base for the count at the end. The detail
    // script has another name and does not add to it.
    const qsizetype pages = requests(QStringLiteral("artikel_anzeigen.php")).size();
    // Looks for the detail without waiting inside a timer: a wait there, begun while a slow
    // machine still handles the first click, would hold back the double click it waits for.
    QString shownCaption;
    // Declared after the caption it writes to, so the timer is destroyed first and cannot fire
    // into a string that is gone.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &browser, [&] {
        if (!browser.detailForm().isVisible())
            return;
        // Stopped before the click, so that Zurueck is pressed only once. The caption is read
        // while the detail is still open.
        closer.stop();
        shownCaption = browser.detailForm().windowTitle();
        browser.detailForm().ZurueckButton->click();
    });
    closer.start(20);
    doubleClickRow(browser.ArtikelStringGrid, 0, ArticleList::ColumnArtikelnummer);
    // The caption is filled by the timer, so this wait ends only after the detail was really seen.
    ASSERT_TRUE(waitUntil([&] { return !shownCaption.isEmpty(); }));
    EXPECT_EQ(shownCaption, QStringLiteral("Quendra - Tellaro - Artikel - (HS-1-B)"));
    EXPECT_TRUE(browser.isVisible());
    // Exactly one more list request: coming back from the detail loads the page once.
    EXPECT_EQ(requests(QStringLiteral("artikel_anzeigen.php")).size(), pages + 1);
}

// Faults the demo portal does not make: a picture that is no picture, an error answer.
TEST(ArticleDetailFaultsTest, ABrokenPictureLeavesItBlankAndAnErrorAnswerShowsNoArticle)
{
    CannedPortal portal;
    // Builds a detail answer from a number, a picture name and the error element. The line break
    // in WebshopBeschreibung is escaped twice, so reading the XML yields the characters
    // "&#10;&#13;" and not a break. The form has to turn these into one itself.
    const auto detail
        = [](const char *number, const char *picture, const char *fehler = "<Fehler>0</Fehler>") {
              return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><artikel><artikel>")
                  + fehler + "<Artikelnummer>" + number
                  + "</Artikelnummer><Favorit>0</Favorit><Beschreibung>Text</Beschreibung>"
                  + "<Preisart>1</Preisart><ListenCode></ListenCode><WebshopBeschreibung>a&amp;#10;"
                    "&amp;#13;b</WebshopBeschreibung><WebshopBild>"
                  + picture + "</WebshopBild></artikel></artikel>";
          };
    QImage image(20, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    portal.answer("anlagen/produktbilder/gut.jpg", jpeg.toStdString(), "image/jpeg");
    // The content type still claims a JPEG, so only the bytes can show that this is no picture.
    portal.answer("anlagen/produktbilder/kaputt.jpg", "kein Bild", "image/jpeg");
    const std::string path = "programm/funktionen_xml/artikel/artikel_anzeigen_detail.php";

    TArtikelEditForm form(*portal.portal);
    portal.answer(path, detail("A-1", "gut.jpg"), "text/xml");
    ASSERT_TRUE(form.loadArticle(1));
    // A picture has to be on show here, so that the blank one after the next article proves it was
    // removed and not merely never set.
    EXPECT_FALSE(form.WebshopImage->pixmap().isNull());
    EXPECT_TRUE(form.CppWebBrowser->toHtml().contains(QStringLiteral("<br")));

    portal.answer(path, detail("B-2", "kaputt.jpg"), "text/xml");
    ASSERT_TRUE(form.loadArticle(2));
    // The broken picture does not stop the load: the article's other fields are filled.
    EXPECT_EQ(form.ArtikelnummerEdit->text(), QStringLiteral("B-2"));
    EXPECT_TRUE(form.WebshopImage->pixmap().isNull());

    // A Fehler that is empty or missing is no number and counts as 0.
    for (const char *fehler : { "<Fehler/>", "", "<Fehler>keiner</Fehler>" }) {
        portal.answer(path, detail("C-3", "gut.jpg", fehler), "text/xml");
        ASSERT_TRUE(form.loadArticle(3)) << fehler;
        EXPECT_EQ(form.ArtikelnummerEdit->text(), QStringLiteral("C-3"));
    }
    // Stands before the refusal, so the single error counted afterwards must come from there.
    EXPECT_TRUE(portal.prompts.answerErrors.isEmpty());

    portal.answer(path,
                  "<?xml version=\"1.0\"?><a><a><Fehler>1</Fehler><Fehlermeldung>Der Artikel ist "
                  "gesperrt.</Fehlermeldung></a></a>",
                  "text/xml");
    // A refused article makes showArticle return false and leaves the window closed, and the
    // portal's own message reaches the dealer.
    EXPECT_FALSE(form.showArticle(3));
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(portal.prompts.answerErrors.size(), 1);
    EXPECT_TRUE(portal.prompts.answerErrors.first().contains(QStringLiteral("gesperrt")));

    // A blank answer is an error the dealer is told of, not a double-click that does nothing.
    portal.answer(path, " ", "text/xml");
    // A blank answer holds no Fehler to read, so it does not count as 0 like the cases above but
    // leaves showArticle as an exception.
    EXPECT_THROW(form.showArticle(4), AnswerError);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
