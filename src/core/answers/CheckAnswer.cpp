/*
 * Decides whether an answer of the server is an error and, if so, shows the best text available:
 * the server's message, else the answer marked as an XML error, else the bare answer. True means
 * error, so callers go on only after false.
 */
#include "core/answers/CheckAnswer.h"

#include "core/answers/Answer.h"
#include "core/common/Prompts.h"

#include <algorithm>
#include <pugixml.hpp>

namespace {

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 32; });
}

QString xmlErrorText(const QString &answer)
{
    return QStringLiteral("XML Fehler : ") + answer;
}

} // namespace

bool CheckAnswer(const QString &answer, Prompts &prompts)
{
    // A blank answer counts as an error but opens no window.
    if (isBlank(answer))
        return true;

    QString shown;
    try {
        const Answer document(answer, QString());
        const AnswerRecord header = document.header();
        if (!header.hasField(QStringLiteral("Fehler"))) {
            shown = xmlErrorText(answer);
        } else if (header.integerField(QStringLiteral("Fehler")) == 0) {
            return false;
        } else {
            shown = ServerMessage(header);
            if (shown.isEmpty())
                shown = xmlErrorText(answer);
        }
    } catch (const std::exception &) {
        // Reached for invalid XML and also when "Fehler" holds no integer.
        shown = answer;
    }
    try {
        prompts.answerError(shown);
    } catch (const std::exception &) {
        // The window could not be shown; the answer still counts as an error.
    }
    return true;
}

QString ServerMessage(const AnswerRecord &header)
{
    const QString name = QStringLiteral("Fehlermeldung");
    // field() throws for a missing element, so the check comes first; a missing and an empty
    // message look the same to the caller.
    return header.hasField(name) ? header.field(name) : QString();
}
