#pragma once

#include <QString>
#include <memory>

class Answer;
class AnswerRecord;
class Prompts;

// The answer read, or nothing when it is an error; the error window then has shown it (an empty
// answer shows nothing). Never throws: an answer it cannot read is shown as it is. Most requests
// are checked by Portal::postChecked and getChecked; this is for the few that keep the text.
std::unique_ptr<Answer> CheckedAnswer(const QString &answer, const QString &source,
                                      Prompts &prompts);

// The portal's own words in a header, "Fehlermeldung"; empty when it sent none.
QString ServerMessage(const AnswerRecord &header);
