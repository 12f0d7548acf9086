#include "core/settings/PlainFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The server names files the program writes; whatever it sends, the name stays a plain file
// name inside its folder on every platform.
TEST(PlainFileName, ReducesWhatTheServerSendsToANameInsideItsFolder)
{
    const QString longName(300, u'a');
    const struct
    {
        QString sent;
        QString plain;
    } cases[] = {
        { QStringLiteral("Katalog 2026.pdf"), QStringLiteral("Katalog 2026.pdf") },
        { QStringLiteral("Größe ½ €.pdf"), QStringLiteral("Größe ½ €.pdf") },
        { QString(), QStringLiteral("_") },
        { QStringLiteral("."), QStringLiteral("_") },
        { QStringLiteral(".."), QStringLiteral("_") },
        { QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd") },
        { QStringLiteral("..\\..\\boot.ini"), QStringLiteral(".._.._boot.ini") },
        { QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd") },
        { QStringLiteral("C:\\Windows\\win.ini"), QStringLiteral("C__Windows_win.ini") },
        { QStringLiteral("a*b?c\"d<e>f|g"), QStringLiteral("a_b_c_d_e_f_g") },
        { QStringLiteral("CON"), QStringLiteral("_CON") },
        { QStringLiteral("nul.txt"), QStringLiteral("_nul.txt") },
        { QStringLiteral("Com1.pdf"), QStringLiteral("_Com1.pdf") },
        { QStringLiteral("LPT9"), QStringLiteral("_LPT9") },
        { QStringLiteral("AUX. . "), QStringLiteral("_AUX") },
        { QStringLiteral("CONSOLE.pdf"), QStringLiteral("CONSOLE.pdf") },
        { QStringLiteral("Preisliste. . ."), QStringLiteral("Preisliste") },
        { QStringLiteral("Preisliste   "), QStringLiteral("Preisliste") },
        { QStringLiteral(" . "), QStringLiteral("_") },
        { QStringLiteral("a\u0001b\nc\td\u007Fe"), QStringLiteral("a_b_c_d_e") },
        { QStringLiteral("nul\u0000.pdf"), QStringLiteral("nul_.pdf") },
        { longName, QString(200, u'a') },
        { QString(199, u'a') + QStringLiteral(".pdf"), QString(199, u'a') },
    };
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto &c : cases) {
        const QString plain = plainFileName(c.sent);
        EXPECT_EQ(plain, c.plain) << c.sent.toStdString();
        // Written where it is named, the file lies directly in its folder.
        const QFileInfo file(QDir(folder.path()).filePath(plain));
        EXPECT_EQ(file.absolutePath(), QDir(folder.path()).absolutePath()) << plain.toStdString();
    }
}

// The name the PDF dialog proposes for a designation: the portal's replacements first, then the
// same reduction as every name the server supplies.
TEST(PlainFileName, TheProposedPdfNameKeepsThePortalsReplacements)
{
    EXPECT_EQ(proposedFileName(QStringLiteral("Angebot")), QStringLiteral("Angebot"));
    EXPECT_EQ(proposedFileName(QStringLiteral("Auftrag: 12/2026 \"Eilig\"")),
              QStringLiteral("Auftrag_ 12_2026 _Eilig_"));
    EXPECT_EQ(proposedFileName(QStringLiteral("..\\..\\x")), QStringLiteral(".._.._x"));
    EXPECT_EQ(proposedFileName(QStringLiteral("PRN")), QStringLiteral("_PRN"));
}

} // namespace
