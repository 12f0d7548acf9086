/*
 * Checks how XML answers are read as records and fields, and how CheckedAnswer either returns an
 * answer or reports why it cannot. The first two tests read the same list, one for its values and
 * one for its error messages. The last test runs answers through ScriptedPrompts, which keeps the
 * messages for comparison.
 */
#include "core/answers/Answer.h"

#include "ScriptedPrompts.h"
#include "core/answers/Errors.h"
#include "core/connection/CheckAnswer.h"

#include <gtest/gtest.h>

namespace {

// A header and two projects. The first commission is escaped twice, and the second ID is no
// number, which the error test relies on.
const QString kList = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<daten><kopf><Datensaetze>2</Datensaetze><Fehler>0</Fehler></kopf>\n"
    "<projekt><ID>17</ID><Kommission>M&amp;uuml;ller &lt;br&gt;Haus</Kommission></projekt>\n"
    "<projekt><ID>x</ID><Kommission>Stra\u00DFe</Kommission></projekt></daten>");

TEST(Answer, ReadsRecordsByPositionAndFieldsByName)
{
    const Answer answer(kList, QStringLiteral("projekte_anzeigen.php"));
    // The header counts as record 0, so two projects give three records, while Datensaetze says 2.
    EXPECT_EQ(answer.recordCount(), 3);
    EXPECT_EQ(answer.header().integerField(QStringLiteral("Datensaetze")), 2);
    EXPECT_EQ(answer.record(1).integerField(QStringLiteral("ID")), 17);
    // Reading the XML removes one layer of escaping: "&amp;uuml;" becomes "&uuml;" and
    // "&lt;br&gt;" becomes "<br>". The HTML entity that remains is not decoded here.
    EXPECT_EQ(answer.record(1).field(QStringLiteral("Kommission")),
              QStringLiteral("M&uuml;ller <br>Haus"));
    EXPECT_EQ(answer.record(2).field(QStringLiteral("Kommission")), QStringLiteral("Stra\u00DFe"));
}

TEST(Answer, ErrorsNameWhatIsMissing)
{
    const Answer answer(kList, QStringLiteral("projekte_anzeigen.php"));
    // Gives the message of the AnswerError, or an empty string if nothing was thrown, so that a
    // missing exception fails the contains() checks.
    const auto messageOf = [](auto &&read) {
        try {
            read();
        } catch (const AnswerError &error) {
            return error.message();
        }
        return QString();
    };
    // Records 0 to 2 exist, so 3 is the first index past the end.
    const QString missingRecord = messageOf([&] { answer.record(3); });
    EXPECT_TRUE(missingRecord.contains(QStringLiteral("projekte_anzeigen.php")));
    EXPECT_TRUE(missingRecord.contains(QStringLiteral("Datensatz 3")));
    const QString missingField
        = messageOf([&] { answer.record(1).field(QStringLiteral("Netto")); });
    EXPECT_TRUE(missingField.contains(QStringLiteral("„Netto“")));
    const QString notInteger
        = messageOf([&] { answer.record(2).integerField(QStringLiteral("ID")); });
    EXPECT_TRUE(notInteger.contains(QStringLiteral("ganze Zahl")));
    EXPECT_TRUE(notInteger.contains(QStringLiteral("„x“")));
    // Text that is not well-formed XML is refused by the constructor, before a record is asked
    // for.
    EXPECT_THROW(Answer(QStringLiteral("<html><body>Fehler"), QStringLiteral("x.php")),
                 AnswerError);
}

struct CheckCase
{
    const char *name;
    QString answer;
    // True when CheckedAnswer must return nullptr.
    bool isError;
    // The exact messages the user must see, in order; empty when nothing may be shown.
    QStringList shown;
};

TEST(CheckedAnswer, EveryBranch)
{
    const QString missingFehler = QStringLiteral("<a><k><Datensaetze>0</Datensaetze></k></a>");
    const QString fehlerWithoutText = QStringLiteral("<a><k><Fehler>1</Fehler></k></a>");
    const QString htmlPage
        = QStringLiteral("<html><body><h1>500 Internal Server Error</h1></body>");
    const QString notInteger = QStringLiteral("<a><k><Fehler>ja</Fehler></k></a>");
    const QString noRecord = QStringLiteral("<a/>");
    // A blank answer is an error without a message: the caller gets nullptr and the user sees
    // nothing. With Fehler at 0, a filled Fehlermeldung is ignored. Without a usable message, the
    // raw answer is shown behind "XML Fehler : ".
    const CheckCase cases[] = {
        { "blank", QStringLiteral(" \r\n\t "), true, {} },
        { "no error",
          QStringLiteral("<a><k><Fehler>0</Fehler><Fehlermeldung>x</Fehlermeldung></k></a>"),
          false,
          {} },
        { "error with message",
          QStringLiteral("<a><k><Fehler>1</Fehler><Fehlermeldung>Projekt ist "
                         "gesperrt</Fehlermeldung></k></a>"),
          true,
          { QStringLiteral("Projekt ist gesperrt") } },
        { "error without message",
          fehlerWithoutText,
          true,
          { QStringLiteral("XML Fehler : ") + fehlerWithoutText } },
        { "no Fehler element",
          missingFehler,
          true,
          { QStringLiteral("XML Fehler : ") + missingFehler } },
    };
    for (const CheckCase &c : cases) {
        ScriptedPrompts prompts;
        EXPECT_EQ(CheckedAnswer(c.answer, QString(), prompts) == nullptr, c.isError) << c.name;
        EXPECT_EQ(prompts.answerErrors, c.shown) << c.name;
    }
    // An answer that cannot be read is told in a sentence, with the answer below it.
    const std::pair<QString, const char *> unreadable[] = {
        { htmlPage, "ist kein gültiges XML" },
        { notInteger, "keine ganze Zahl" },
        { noRecord, "Datensatz" },
    };
    // Each answer fails at a different stage: the page is not well-formed, "ja" is no integer, and
    // "<a/>" is valid XML without a header record.
    for (const auto &[answer, reason] : unreadable) {
        ScriptedPrompts prompts;
        EXPECT_EQ(CheckedAnswer(answer, QStringLiteral("preis.php"), prompts), nullptr);
        ASSERT_EQ(prompts.answerErrors.size(), 1);
        // The blank line separates the sentence from the raw answer. None of the sample answers
        // contains a blank line itself, so exactly two parts must result.
        const QStringList parts = prompts.answerErrors[0].split(QStringLiteral("\n\n"));
        ASSERT_EQ(parts.size(), 2) << prompts.answerErrors[0].toStdString();
        EXPECT_TRUE(parts[0].startsWith(QStringLiteral("Die Antwort von preis.php")))
            << parts[0].toStdString();
        EXPECT_TRUE(parts[0].contains(QString::fromUtf8(reason))) << parts[0].toStdString();
        EXPECT_TRUE(parts[0].endsWith(QStringLiteral("wenden Sie sich an Ihren Großhändler.")));
        EXPECT_EQ(parts[1], answer);
    }
}

} // namespace
