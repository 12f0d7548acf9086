/*
 * Decides whether an answer of the portal can be used. CheckedAnswer parses the text and hands the
 * document back when its header has a "Fehler" field of 0; otherwise it picks a text for the error
 * window and returns null. ServerMessage supplies the portal's own words for that text where there
 * are any.
 */
#include "core/connection/CheckAnswer.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/common/Prompts.h"

#include <algorithm>
#include <pugixml.hpp>

namespace {

bool isBlank(const QString &text)
{
    // Control characters up to the blank count as blank too, and so does a text without
    // characters.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 32; });
}

QString xmlErrorText(const QString &answer)
{
    return QStringLiteral("XML Fehler : ") + answer;
}

} // namespace

std::unique_ptr<Answer> CheckedAnswer(const QString &answer, const QString &source,
                                      Prompts &prompts)
{
    if (isBlank(answer))
        return nullptr;

    QString shown;
    try {
        auto document = std::make_unique<Answer>(answer, source);
        const AnswerRecord header = document->header();
        // A header without the field is an error, not a silent success.
        if (!header.hasField(QStringLiteral("Fehler"))) {
            shown = xmlErrorText(answer);
        } else if (header.integerField(QStringLiteral("Fehler")) == 0) {
            return document;
        } else {
            shown = ServerMessage(header);
            if (shown.isEmpty())
                shown = xmlErrorText(answer);
        }
    } catch (const AnswerError &error) {
        // What was wrong in a sentence; the answer itself below it, for the wholesaler.
        shown = error.message()
            + QStringLiteral(" Bitte versuchen Sie es noch einmal; bleibt es so, wenden Sie sich "
                             "an Ihren Großhändler.\n\n")
            + answer;
    } catch (const std::exception &) {
        shown = answer;
    }
    // A separate try, so that a failing window cannot break the promise that nothing is thrown.
    try {
        prompts.answerError(shown);
    } catch (const std::exception &) {
        // The window could not be shown; the answer still counts as an error.
    }
    return nullptr;
}

QString ServerMessage(const AnswerRecord &header)
{
    const QString name = QStringLiteral("Fehlermeldung");
    // The empty text for a missing field makes CheckedAnswer show the whole answer instead.
    return header.hasField(name) ? header.field(name) : QString();
}
