#pragma once

#include <QString>
#include <memory>

class Answer;
class AnswerRecord;
class Prompts;

// True when the answer is an error; the error window then has shown it (an empty answer shows
// nothing). Never throws: an answer it cannot read is shown as it is.
bool CheckAnswer(const QString &answer, Prompts &prompts);
// The same check, keeping what was read: the answer, or nothing when it was an error.
std::unique_ptr<Answer> CheckedAnswer(const QString &answer, const QString &source,
                                      Prompts &prompts);

// The portal's own words in a header, "Fehlermeldung"; empty when it sent none.
QString ServerMessage(const AnswerRecord &header);
