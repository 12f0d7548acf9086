/*
 * Pins down how IniFile reads settings and what bytes it leaves on disk after a write. Most tests
 * put exact bytes in a temporary file, change a key through IniFile, and then compare the raw file
 * or read it through a second IniFile, which cannot see what the first one holds in memory.
 * Lookups ignore case, and a write changes its own key while comments, order and other sections
 * stay. Encoding and line endings are the exceptions, since a write may convert them for the whole
 * file.
 */
#include "core/settings/IniFile.h"

#include "core/answers/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opened without text mode, so CR and LF arrive as they are on disk and line endings can be
// compared. EXPECT is used because ASSERT cannot return from a function that has a result.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// WriteOnly truncates, so a file left by an earlier case is replaced. A failing ASSERT here leaves
// this helper but not the test that called it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class IniFileTest : public ::testing::Test
{
protected:
    // Must stand before path, whose initializer uses it.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("QuendraTellaro.ini"));
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Einstellungen"), QStringLiteral("Benutzer"),
                             QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_EQ(ini.read(UserSettings::KatalogReihen), 10);
    EXPECT_TRUE(ini.read(UserSettings::BaumAnsicht));
    // Reading defaults must not create the file; that is left to the first write.
    EXPECT_FALSE(QFile::exists(path));

    ini.write(UserSettings::Benutzer, QStringLiteral("K10001"));
    EXPECT_EQ(readAll(path), QByteArray("[Einstellungen]\nBenutzer=K10001\n"));
    EXPECT_EQ(IniFile(path).read(UserSettings::Benutzer), QStringLiteral("K10001"));
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase)
{
    // The spaces around "=" and at the end of the line are not part of the key or the value, and
    // the rewritten line no longer has them.
    writeAll(path, "[einstellungen]\nBENUTZER = K42 \n");
    IniFile ini(path);
    EXPECT_EQ(ini.read(UserSettings::Benutzer), QStringLiteral("K42"));
    ini.write(UserSettings::Benutzer, QStringLiteral("K43"));
    // The key keeps its spelling; no second section or key appears.
    EXPECT_EQ(readAll(path), QByteArray("[einstellungen]\nBENUTZER=K43\n"));
}

TEST_F(IniFileTest, IntegerAndBooleanRules)
{
    // An integer must fill the whole value: "12abc" gives the default 5, not 12. For a boolean, 0
    // is false and other numbers such as 2 are true. A word is neither, so "ja" is read with both
    // defaults to show that the default decides.
    writeAll(path, "[S]\nnum=42\nneg=-7\nbad=12abc\nyes=1\nalso=2\nno=0\nword=ja\nempty=\n");
    const IniFile ini(path);
    const QString s = QStringLiteral("S");
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("num"), 0), 42);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("neg"), 0), -7);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("bad"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("empty"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("missing"), 9), 9);
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("yes"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("also"), false));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("no"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("word"), true));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("word"), false));
}

TEST_F(IniFileTest, WriteKeepsCommentsOrderAndOtherSections)
{
    const QByteArray original
        = "; von Hand gepflegt\r\n[Einstellungen]\r\nWebroot=https://portal.example/\r\n"
          "Benutzer=K1\r\n\r\n[Buecher]\r\nRAL=0\r\n";
    writeAll(path, original);
    IniFile ini(path);
    // Three kinds of insertion: a new key goes after the last key of its section and before the
    // blank line, "NEU" goes into an existing section further down, and a missing section is
    // appended after a blank line. The new lines take the CRLF of the file.
    ini.write(UserSettings::Version, 7);
    ini.write(UserSettings::seriesEnabled(QStringLiteral("NEU")), true);
    // This key contains a colon and must be written whole, with "=" as the separator.
    ini.write(UserSettings::trustedCertificate(QStringLiteral("127.0.0.1:8443")),
              QStringLiteral("AB:CD"));
    EXPECT_EQ(
        readAll(path),
        QByteArray("; von Hand gepflegt\r\n[Einstellungen]\r\nWebroot=https://portal.example/\r\n"
                   "Benutzer=K1\r\nVersion=7\r\n\r\n[Buecher]\r\nRAL=0\r\nNEU=1\r\n\r\n"
                   "[Zertifikate]\r\n127.0.0.1:8443=AB:CD\r\n"));
    EXPECT_EQ(ini.keys(QStringLiteral("buecher")),
              (QStringList { QStringLiteral("RAL"), QStringLiteral("NEU") }));
}

// In Windows-1252 the byte FC is "ü" and 80 is the euro sign; a lone FC is not valid UTF-8, so the
// bytes reveal the older encoding. The literal is split after \xFC because the "c" that follows
// would otherwise count as a hex digit of the escape.
TEST_F(IniFileTest, Windows1252FileReadsUmlautsAndSurvivesAWrite)
{
    // "Müller" and "Olsbrück" as an older Windows installation wrote them, with a euro sign.
    writeAll(path,
             "[Einstellungen]\r\nSachbearbeiter=M\xFCller\r\nNotiz=Abholung in Olsbr\xFC"
             "ck \x80\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.read(UserSettings::Sachbearbeiter), QStringLiteral("M\u00FCller"));
    ini.write(UserSettings::StandardLieferart, 2);

    // Notiz was not written by this test, yet it must still read correctly, so the conversion has
    // to cover the untouched lines as well.
    const IniFile reread(path);
    EXPECT_EQ(reread.read(UserSettings::Sachbearbeiter), QStringLiteral("M\u00FCller"));
    EXPECT_EQ(
        reread.readString(QStringLiteral("Einstellungen"), QStringLiteral("Notiz"), QString()),
        QStringLiteral("Abholung in Olsbr\u00FCck \u20AC"));
    EXPECT_EQ(reread.read(UserSettings::StandardLieferart), 2);
    // The file is UTF-8 after the write: "ü" has become the two bytes C3 BC.
    EXPECT_TRUE(readAll(path).contains("Sachbearbeiter=M\xC3\xBCller"));
}

TEST_F(IniFileTest, FailedWriteThrowsAndChangesNothing)
{
    // The folder "fehlt" does not exist, so the file cannot be created.
    IniFile ini(folder.filePath(QStringLiteral("fehlt/QuendraTellaro.ini")));
    EXPECT_THROW(ini.write(UserSettings::Benutzer, QStringLiteral("K1")), FileError);
    // The value in memory must not run ahead of the disk: after the failed write the key still
    // reads as empty.
    EXPECT_EQ(ini.read(UserSettings::Benutzer), QString());
}

TEST_F(IniFileTest, LineBreakInAValueCannotStartAnotherKey)
{
    IniFile ini(path);
    ini.write(UserSettings::Sachbearbeiter, QStringLiteral("Anna\r\nAutoLogin=1"));
    // A new IniFile parses the file from disk, where a raw line break would have made AutoLogin=1
    // a line of its own.
    EXPECT_FALSE(IniFile(path).read(UserSettings::AutoLogin));
}

TEST_F(IniFileTest, EveryLineEndingCountsAndAWriteKeepsTheFilesOwn)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        QByteArray written; // after Lieferart=1 was written
    };
    // The write gives the whole file one line ending. In these cases it is both the first and the
    // most frequent one: the mixed file has three LF and one CRLF and becomes LF throughout, and
    // the lone CR after three CRLF becomes CRLF.
    const Case cases[] = {
        // A line added by a Windows editor to a file with LF endings.
        { "mixed", "[Einstellungen]\nBenutzer=K1\r\nAutoLogin=1\nSachbearbeiter=Anna\n",
          "[Einstellungen]\nBenutzer=K1\nAutoLogin=1\nSachbearbeiter=Anna\nLieferart=1\n" },
        // The last line ends in a lone CR.
        { "lone CR at the end",
          "[Einstellungen]\r\nBenutzer=K1\r\nAutoLogin=1\r\nSachbearbeiter=Anna\r",
          "[Einstellungen]\r\nBenutzer=K1\r\nAutoLogin=1\r\nSachbearbeiter=Anna\r\nLieferart="
          "1\r\n" },
        { "CR only", "[Einstellungen]\rBenutzer=K1\rAutoLogin=1\rSachbearbeiter=Anna\r",
          "[Einstellungen]\rBenutzer=K1\rAutoLogin=1\rSachbearbeiter=Anna\rLieferart=1\r" },
    };
    for (const Case &c : cases) {
        writeAll(path, c.content);
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("Einstellungen"), QStringLiteral("Lieferart"), 1);
        const IniFile reread(path);
        // These reads depend on CR being a line end by itself; otherwise the "CR only" file would
        // be a single line and none of its keys would be found.
        EXPECT_EQ(reread.read(UserSettings::Benutzer), QStringLiteral("K1")) << c.name;
        EXPECT_TRUE(reread.read(UserSettings::AutoLogin)) << c.name;
        EXPECT_EQ(reread.read(UserSettings::Sachbearbeiter), QStringLiteral("Anna")) << c.name;
        EXPECT_EQ(readAll(path), c.written) << c.name;
    }
}

TEST_F(IniFileTest, TheFirstOfTwoEqualKeysCountsForReadingWritingAndRemoving)
{
    writeAll(path, "[Einstellungen]\nPasswort=alt\nBenutzer=K1\npasswort=uralt\n");
    IniFile ini(path);
    EXPECT_EQ(ini.read(UserSettings::LegacyPasswort), QStringLiteral("alt"));
    ini.write(UserSettings::LegacyPasswort, QStringLiteral("neu"));
    EXPECT_EQ(readAll(path),
              QByteArray("[Einstellungen]\nPasswort=neu\nBenutzer=K1\npasswort=uralt\n"));
    // Removal takes out the first match, the line just changed to "neu"; the second spelling stays
    // in the file.
    ini.removeKey(UserSettings::LegacyPasswort.section, UserSettings::LegacyPasswort.key);
    EXPECT_EQ(readAll(path), QByteArray("[Einstellungen]\nBenutzer=K1\npasswort=uralt\n"));
}

TEST_F(IniFileTest, AVersionFileOfFiftyMegabytesReadsEveryKey)
{
    // 300 series of 299 documents each, with long paths: about 50 MB, as a hostile or broken
    // server might send. Every key reads right; the time it takes is measured in bench/.
    QByteArray content = "[Einstellungen]\r\nVersion=7\r\n";
    const QByteArray padding(280, 'x');
    for (int series = 1; series <= 300; ++series) {
        for (int k = 1; k <= 299; ++k) {
            content += "[KATALOG_S" + QByteArray::number(series) + '_' + QByteArray::number(k)
                + "]\r\nVERSION=" + QByteArray::number(k) + "\r\nURL=/" + padding + "\r\nBILD=/"
                + padding + ".jpg\r\n";
        }
    }
    // Guards the size the test is about: 89,700 sections of about 611 bytes make some 54.8 million
    // bytes, above the limit of 47,185,920.
    ASSERT_GT(content.size(), 45 * 1024 * 1024);
    writeAll(path, content);
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Einstellungen"), QStringLiteral("Version"), 0), 7);
    int found = 0;
    for (int series = 1; series <= 300; ++series) {
        // The names are looked up in lower case although the file has them in upper case. The
        // default 0 cannot equal k, which starts at 1, so a key that is not found is not counted.
        for (int k = 1; k <= 299; ++k)
            found += ini.readInteger(QStringLiteral("katalog_s%1_%2").arg(series).arg(k),
                                     QStringLiteral("version"), 0)
                == k;
    }
    EXPECT_EQ(found, 300 * 299);
}

} // namespace
