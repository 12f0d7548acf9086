/*
 * Checks how article files are named locally, addressed on the server, stored and opened. The
 * first test calls only static helpers. The second fetches real files from the shared test portal,
 * whose data folder it also reads and writes directly to compare contents. The third uses canned
 * answers to show that a name with path parts stays in its article's folder and that a script is
 * stored but not opened.
 */
#include "core/articles/ArticleFiles.h"

#include "CannedPortal.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/answers/Answer.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives "(fehlt)", so in a failed comparison it looks different from
// an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(fehlt)");
}

TEST(ArticleFilesTest, LocalNamesAndWhatIsOpened)
{
    // Each ".jpeg" is replaced, not just the last: "a.jpeg.jpeg" becomes "a.jpg.jpg". Blanks and
    // umlauts are kept.
    const std::pair<const char *, const char *> names[] = {
        { "dach.jpeg", "dach.jpg" },
        { "Montage Anleitung Öffner.pdf", "Montage Anleitung Öffner.pdf" },
        { "a.jpeg.jpeg", "a.jpg.jpg" },
    };
    for (const auto &[server, local] : names)
        EXPECT_EQ(ArticleFiles::localFileName(QString::fromUtf8(server)), QString::fromUtf8(local));
    EXPECT_FALSE(ArticleFiles::localFileName(QStringLiteral("../../boese.pdf")).contains(u'/'));

    // The ending decides, whatever its case: "bild.JPG" may be opened and "start.SH" may not. A
    // name without an ending is refused, and so are HTML and SVG, which can carry scripts.
    for (const char *safe : { "plan.pdf", "bild.JPG", "tabelle.xlsx", "notiz.txt", "masse.csv",
                              "brief.odt", "foto.png" })
        EXPECT_TRUE(ArticleFiles::opensSafely(QString::fromLatin1(safe))) << safe;
    for (const char *runs : { "setup.exe", "start.SH", "x.desktop", "tool.AppImage", "m.bat",
                              "start.jnlp", "seite.html", "zeichnung.svg", "liesmich" })
        EXPECT_FALSE(ArticleFiles::opensSafely(QString::fromLatin1(runs))) << runs;

    // The server name is the id, an underscore and the original name, percent-encoded as UTF-8: a
    // blank becomes %20 and "ß" becomes %C3%9F.
    EXPECT_EQ(
        ArticleFiles::serverPath(ArticleFiles::Kind::Attachment, 7, QStringLiteral("a b.pdf")),
        QStringLiteral("/anlagen/artikel/7_a%20b.pdf"));
    // Marks of an address are part of the name; a folder in it stays one.
    EXPECT_EQ(ArticleFiles::serverPath(ArticleFiles::Kind::Attachment, 7,
                                       QStringLiteral("Maße #2 ?100%.pdf")),
              QStringLiteral("/anlagen/artikel/7_Ma%C3%9Fe%20%232%20%3F100%25.pdf"));
    EXPECT_EQ(
        ArticleFiles::serverPath(ArticleFiles::Kind::Attachment, 7, QStringLiteral("plan/a.pdf")),
        QStringLiteral("/anlagen/artikel/7_plan/a.pdf"));
    // The preview keeps the server's ".jpeg" and appends "_thumb.jpg"; the local renaming to
    // ".jpg" must not be applied to this address.
    EXPECT_EQ(ArticleFiles::previewPath(7, QStringLiteral("dach #1.jpeg")),
              QStringLiteral("/anlagen/produktbilder/7_dach%20%231.jpeg_thumb.jpg"));
}

TEST(ArticleFilesTest, AnAttachmentIsOpenedFromItsLocalCopyAndSavedWhereTheDealerSays)
{
    // Declared first and so destroyed last, after the objects that work in this folder.
    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    ASSERT_TRUE(createInFolder(datenModul, home.path(), prompts));
    datenModul.Webroot = sharedPortal().webroot();
    PortalSession session(sharedPortal(), kDealer1, kPassword1);
    Portal portal(datenModul, session.modul(), prompts);
    ArticleFiles files(portal);

    // The installation manual of article 1 has a blank in its name.
    const Answer attachments = session.postAnswer(
        QStringLiteral("/programm/funktionen_xml/artikel/artikel_anlagen_anzeigen.php"),
        { { QStringLiteral("id"), QStringLiteral("1") } });
    // Record 0 is the header, so record 2 is the second attachment.
    const qlonglong id = attachments.record(2).field(QStringLiteral("ID")).toLongLong();
    const QString name = attachments.record(2).field(QStringLiteral("OriginalDateiname"));
    // Guards the test data: without a blank in the name, the encoding of the address would go
    // untested.
    ASSERT_TRUE(name.contains(u' '));
    const QString stored = sharedPortal().dataFolder() + QStringLiteral("/files/anlagen/artikel/");
    // On disk the server's file carries the plain name behind its id, not the percent-encoded one.
    const QByteArray original = readAll(stored + QString::number(id) + u'_' + name);
    // Without this check a missing original would read as "(fehlt)", and a missing copy would then
    // compare as equal.
    ASSERT_TRUE(original.startsWith("%PDF"));

    // The 1 is the article and names the local folder, while id is the attachment and forms the
    // server address.
    const QString opened = files.open(ArticleFiles::Kind::Attachment, 1, id, name);
    EXPECT_EQ(opened, home.filePath(QStringLiteral("Anlagen/Artikel/1/")) + name);
    EXPECT_EQ(prompts.opened, QStringList { opened });
    EXPECT_EQ(readAll(opened), original);

    // ScriptedPrompts gives this name as the dealer's choice in the save dialog; an empty one
    // stands for cancelling, and saveAs() then returns an empty string.
    prompts.nextFileName = home.filePath(QStringLiteral("Kopie.pdf"));
    EXPECT_EQ(files.saveAs(ArticleFiles::Kind::Attachment, id, name), prompts.nextFileName);
    EXPECT_EQ(readAll(prompts.nextFileName), original);
    prompts.nextFileName.clear(); // the dealer cancels
    EXPECT_EQ(files.saveAs(ArticleFiles::Kind::Attachment, id, name), QString());

    // Another article's file of the same name is a file of its own: opening it leaves the
    // first copy as it was, which a viewer may still show.
    const qlonglong otherId = 900001;
    // Placed straight into the server's data folder under a different id but the same original
    // name.
    QFile other(stored + QString::number(otherId) + u'_' + name);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("%PDF-1.4 Montage eines anderen Artikels");
    other.close();
    // Article 2 has its own folder, so the equal names do not collide locally.
    const QString otherOpened = files.open(ArticleFiles::Kind::Attachment, 2, otherId, name);
    EXPECT_NE(otherOpened, opened);
    EXPECT_EQ(readAll(otherOpened), "%PDF-1.4 Montage eines anderen Artikels");
    EXPECT_EQ(readAll(opened), original);

    // Names with the marks of an address ("#", "?", "%") come from their own address.
    for (const QString &marked : { QStringLiteral("Maße #2.pdf"), QStringLiteral("Preis?.pdf"),
                                   QStringLiteral("100% Abdeckung.pdf") }) {
        SCOPED_TRACE(marked.toStdString());
        QFile file(stored + QStringLiteral("900002_") + marked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file contains its own name, so content fetched from a wrong address is noticed. An
        // unescaped "#", for instance, would cut the address off after "Maße ".
        file.write("%PDF-1.4 " + marked.toUtf8());
        file.close();
        EXPECT_EQ(readAll(files.open(ArticleFiles::Kind::Attachment, 3, 900002, marked)),
                  "%PDF-1.4 " + marked.toUtf8());
        // All three rounds save to the same path, so saveAs() must also replace an existing file;
        // the differing contents would reveal a stale one.
        prompts.nextFileName = home.filePath(QStringLiteral("gespeichert.pdf"));
        files.saveAs(ArticleFiles::Kind::Attachment, 900002, marked);
        EXPECT_EQ(readAll(prompts.nextFileName), "%PDF-1.4 " + marked.toUtf8());
    }
}

TEST(ArticleFilesTest, AServerNameWithPathPartsStaysInsideAndAScriptIsNotOpened)
{
    CannedPortal portal;
    // "/anlagen/artikel/5_../../../boese.sh" as the URL resolves it.
    portal.answer("anlagen/boese.sh", "#!/bin/sh\necho hallo\n");
    ArticleFiles files(*portal.portal);

    // In the address "5_.." is an ordinary folder name. The first ".." after it removes it and the
    // second removes "artikel", which leaves "/anlagen/boese.sh".
    const QString stored
        = files.open(ArticleFiles::Kind::Attachment, 8, 5, QStringLiteral("../../../boese.sh"));
    const QString folder = portal.home(QStringLiteral("Anlagen/Artikel/8"));
    EXPECT_TRUE(stored.startsWith(folder + u'/')) << stored.toStdString();
    // Together with the check above, this proves that the file lies directly in the article's
    // folder, not in a folder below it.
    EXPECT_FALSE(stored.mid(folder.size() + 1).contains(u'/'));
    EXPECT_TRUE(portal.prompts.opened.isEmpty());
    // The next line reads the first message, so the test must stop here if there is none.
    ASSERT_EQ(portal.prompts.messages.size(), 1);
    EXPECT_TRUE(portal.prompts.messages[0].text.contains(QStringLiteral("nicht geöffnet")));
    // Nothing was written anywhere else in the program folder.
    QStringList written;
    // Hidden files and subfolders are searched too, so a stray copy cannot go unnoticed. Only .ini
    // files are left out of the comparison.
    QDirIterator it(portal.home(QString()), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.endsWith(QStringLiteral(".ini")))
            written.append(file);
    }
    EXPECT_EQ(written, QStringList { stored });
}

} // namespace
