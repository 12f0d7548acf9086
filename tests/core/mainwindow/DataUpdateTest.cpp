/*
 * Runs a data update against a canned portal and compares the files on disk, the opened version
 * file and the recorded version before and after. The fixture lays down the state of version 3 and
 * lets the portal serve version 4; a test then replaces single answers or local files, calls run()
 * and looks at what changed. A version file that is refused ends the run with an AnswerError,
 * whereas a broken cover, template or news page is listed in the result's failures and the run
 * goes on. Recording the new version is a separate call that follows run().
 */
#include "core/mainwindow/DataUpdate.h"

#include "CannedPortal.h"
#include "core/answers/Errors.h"
#include "core/mainwindow/News.h"
#include "core/mainwindow/VersionFile.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The bytes come from a real encoder, so the picture can be decoded, and the same colour gives the
// same bytes again. That lets a test compare whole files to tell the old cover from the new one.
std::string jpeg(Qt::GlobalColor colour)
{
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// A file that can't be opened yields a marker text instead of empty bytes, so a comparison tells a
// missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(fehlt)");
}

// ASSERT_TRUE leaves just this function, which is why it returns void; the caller carries on, with
// the failure noted. The file is closed on return, so its bytes can be read back at once.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const std::string kTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"6.9\"></TfrxReport>";

// One series with one catalogue; the program has the data of version 3 in its cache.
class DataUpdateTest : public ::testing::Test
{
protected:
    DataUpdateTest()
    {
        // Against the local file this raises the version from 3 to 4 and brings in a catalogue
        // section, which the old file lacks.
        portal.answer("update/tellaro.ini",
                      "[Einstellungen]\r\nVersion=4\r\n[BUECHER]\r\nBUCH1=_ROLLTEC\r\n"
                      "BUCH1TITEL=Rolltec\r\n[KATALOG_ROLLTEC1]\r\nVERSION=2\r\n"
                      "URL=update/k1.pdf\r\nBILD=update/k1.jpg\r\n");
        portal.answer("update/k1.jpg", jpeg(Qt::green), "image/jpeg");
        portal.answer("update/angebot.fr3", kTemplate, "application/xml");
        portal.answer("update/bestellung.fr3", kTemplate, "application/xml");
        portal.answer("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php", "Neuigkeiten");

        // The file has to be in place before openSoftwareIni(), so that the opened settings hold
        // the old content. A test that rewrites the file must open it again.
        writeAll(portal.datenModul.softwareIniPath(), kOldVersionFile);
        portal.datenModul.openSoftwareIni();
        portal.datenModul.UserIni().write(UserSettings::Version, 3);
        writeAll(cache(QStringLiteral("Katalog_ROLLTEC1.jpg")), kOldCover);
        writeAll(cache(QStringLiteral("Katalog_ROLLTEC1.pdf")), "%PDF-1.4 alt");
        writeAll(portal.home(QStringLiteral("Vorlagen/angebot.fr3")), "alte Vorlage");
    }

    QString cache(const QString &name) const
    {
        return portal.home(QStringLiteral("Cache/") + name);
    }

    const QByteArray kOldVersionFile
        = "[Einstellungen]\nVersion=3\n[BUECHER]\nBUCH1=_ROLLTEC\nBUCH1TITEL=Rolltec\n";
    // Red here, green on the portal: the two covers differ in their bytes, so a replaced cover
    // shows.
    const QByteArray kOldCover = QByteArray::fromStdString(jpeg(Qt::red));
    // Must stay declared before the update, which is built from a reference into it; members are
    // initialised in this order and destroyed in reverse.
    CannedPortal portal;
    DataUpdate update { *portal.portal };
};

TEST_F(DataUpdateTest, AnErrorPageAsVersionFileChangesNothing)
{
    portal.answer("update/tellaro.ini",
                  "<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
    try {
        update.run();
        FAIL() << "an error page was taken for a version file";
    } catch (const AnswerError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("update/tellaro.ini")));
    }
    EXPECT_EQ(readAll(portal.datenModul.softwareIniPath()), kOldVersionFile);
    // Checks the settings object in memory as well as the file, since one could be replaced
    // without the other.
    EXPECT_EQ(VersionFile(*portal.datenModul.SoftwareIni()).seriesTitle(1),
              QStringLiteral("Rolltec"));
    EXPECT_EQ(portal.datenModul.UserIni().read(UserSettings::Version), 3);
    EXPECT_EQ(readAll(cache(QStringLiteral("Katalog_ROLLTEC1.jpg"))), kOldCover);
    // No request for the cover shows that the version file is judged before anything it names is
    // fetched.
    EXPECT_EQ(portal.hits("update/k1.jpg"), 0);
}

TEST_F(DataUpdateTest, WhatArrivesBrokenLeavesTheOldFileInPlace)
{
    portal.answer("update/k1.jpg", "<html>kein Bild</html>", "text/html");
    portal.answer("update/angebot.fr3", "<html>Wartungsarbeiten</html>", "text/html");

    const DataUpdate::Result result = update.run();
    // An assertion that stops the test, because the next lines index into the list. The cover's
    // failure comes before the template's.
    ASSERT_EQ(result.failures.size(), 2) << result.failures.join(u'\n').toStdString();
    EXPECT_TRUE(result.failures[0].contains(QStringLiteral("k1.jpg")));
    EXPECT_TRUE(result.failures[1].contains(QStringLiteral("angebot.fr3")));
    EXPECT_EQ(readAll(cache(QStringLiteral("Katalog_ROLLTEC1.jpg"))), kOldCover);
    EXPECT_EQ(readAll(cache(QStringLiteral("Katalog_ROLLTEC1.pdf"))), "%PDF-1.4 alt");
    EXPECT_EQ(readAll(portal.home(QStringLiteral("Vorlagen/angebot.fr3"))), "alte Vorlage");
    // This template is still replaced, although the one before it failed.
    EXPECT_EQ(readAll(portal.home(QStringLiteral("Vorlagen/bestellung.fr3"))),
              QByteArray::fromStdString(kTemplate));
    // The version is recorded by the caller once everything succeeded, not here.
    EXPECT_EQ(portal.datenModul.UserIni().read(UserSettings::Version), 3);
}

TEST_F(DataUpdateTest, ACompleteUpdateReplacesTheCoverAndKeepsThePdfUntilItsReplacement)
{
    const DataUpdate::Result result = update.run();
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u'\n').toStdString();
    EXPECT_EQ(result.news, QStringLiteral("Neuigkeiten"));
    EXPECT_EQ(readAll(cache(QStringLiteral("Katalog_ROLLTEC1.jpg"))),
              QByteArray::fromStdString(jpeg(Qt::green)));
    // The cached catalogue stays readable; its version says it is to be fetched again.
    EXPECT_EQ(readAll(cache(QStringLiteral("Katalog_ROLLTEC1.pdf"))), "%PDF-1.4 alt");
    // The default is 1, so reading 0 proves the entry was written; a missing file or key would
    // give 1.
    EXPECT_EQ(IniFile(cache(QStringLiteral("Katalog_ROLLTEC1.ini")))
                  .readInteger(QStringLiteral("GENERAL"), QStringLiteral("VERSION"), 1),
              0);
    update.recordVersion();
    EXPECT_EQ(portal.datenModul.UserIni().read(UserSettings::Version), 4);
}

// A version file cut off on its way is not taken: the dealer's file and the covers of the
// documents it no longer names stay. A file that names fewer documents and arrived whole is the
// server withdrawing one, and its cover goes.
TEST_F(DataUpdateTest, AVersionFileCutOffOnItsWayChangesNothing)
{
    const QByteArray twoCatalogues
        = "[Einstellungen]\nVersion=3\n[BUECHER]\nBUCH1=_ROLLTEC\nBUCH1TITEL=Rolltec\n"
          "[KATALOG_ROLLTEC1]\nVERSION=1\nURL=update/k1.pdf\nBILD=update/k1.jpg\n"
          "[KATALOG_ROLLTEC2]\nVERSION=1\nURL=update/k2.pdf\nBILD=update/k2.jpg\n";
    writeAll(portal.datenModul.softwareIniPath(), twoCatalogues);
    portal.datenModul.openSoftwareIni();
    writeAll(cache(QStringLiteral("Katalog_ROLLTEC2.jpg")), kOldCover);
    // Ends after the URL line, without BILD, so each case below can add its own ending.
    const std::string head = "[Einstellungen]\r\nVersion=4\r\n[BUECHER]\r\nBUCH1=_ROLLTEC\r\n"
                             "BUCH1TITEL=Rolltec\r\n[KATALOG_ROLLTEC1]\r\nVERSION=2\r\n"
                             "URL=update/k1.pdf\r\n";
    // The first text of a pair names the case in the trace and must also appear in the error's
    // message.
    std::vector<std::pair<const char *, std::string>> cut;
    // BILD is present here with a shortened value, so the missing line end is the sign of the cut.
    cut.emplace_back("mitten in einer Zeile", head + "BILD=update/ka");
    cut.emplace_back("[KATALOG_ROLLTEC2] ist leer",
                     head + "BILD=update/k1.jpg\r\n[KATALOG_ROLLTEC2]\r\n");
    cut.emplace_back("[KATALOG_ROLLTEC1] fehlt BILD", head);
    for (const auto &[why, text] : cut) {
        SCOPED_TRACE(why);
        portal.answer("update/tellaro.ini", text);
        try {
            update.run();
            ADD_FAILURE() << "a cut version file was taken";
        } catch (const AnswerError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(why)))
                << error.message().toStdString();
        }
        EXPECT_EQ(readAll(portal.datenModul.softwareIniPath()), twoCatalogues);
        EXPECT_EQ(VersionFile(*portal.datenModul.SoftwareIni()).documentCount(), 2);
        EXPECT_EQ(readAll(cache(QStringLiteral("Katalog_ROLLTEC2.jpg"))), kOldCover);
        EXPECT_EQ(portal.hits("update/k1.jpg"), 0);
    }

    // The same head with its BILD line finished is accepted: the count falls from 2 to 1 and the
    // second cover is deleted.
    portal.answer("update/tellaro.ini", head + "BILD=update/k1.jpg\r\n");
    EXPECT_TRUE(update.run().failures.isEmpty());
    EXPECT_EQ(VersionFile(*portal.datenModul.SoftwareIni()).documentCount(), 1);
    EXPECT_FALSE(QFile::exists(cache(QStringLiteral("Katalog_ROLLTEC2.jpg"))));
}

// News far longer than any news page are cut at a size of their own, and say so.
TEST_F(DataUpdateTest, RunawayNewsAreCutAndSaySo)
{
    // The umlauts take two bytes each in UTF-8, so a cut at a fixed byte count may fall inside a
    // character. The check for the replacement character below covers that.
    std::string news;
    while (news.size() < 3 * std::size_t(News::kMaxBytes))
        news += "Neue Motoren für Rollläden ab März. ";
    portal.answer("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php", news);
    const DataUpdate::Result result = update.run();
    EXPECT_TRUE(result.newsLoaded);
    EXPECT_TRUE(result.news.startsWith(QStringLiteral("Neue Motoren für Rollläden")));
    // The 200 bytes leave room for the closing note, which takes 74 bytes in UTF-8 and comes on
    // top of the cap.
    EXPECT_LE(result.news.toUtf8().size(), News::kMaxBytes + 200);
    EXPECT_TRUE(result.news.endsWith(QStringLiteral(
        "[Die Neuigkeiten sind länger als 256 kB; hier endet, was angezeigt wird.]")));
    EXPECT_FALSE(result.news.contains(QChar::ReplacementCharacter));

    // An error page longer than the cap is no news.
    portal.answer("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php", news, "text/html",
                  500);
    // The body is the same overlong text, so the status alone makes the difference: the news count
    // as not loaded, and the status is the one failure listed.
    const DataUpdate::Result failed = update.run();
    EXPECT_FALSE(failed.newsLoaded);
    ASSERT_EQ(failed.failures.size(), 1);
    EXPECT_TRUE(failed.failures[0].contains(QStringLiteral("HTTP-Status 500")));
}

} // namespace
