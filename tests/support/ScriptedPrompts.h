#pragma once

#include "core/common/Prompts.h"

#include <QList>
#include <QString>
#include <deque>

// Answers prompts from a script and records what the program said.
class ScriptedPrompts : public Prompts
{
public:
    struct Shown
    {
        QString caption;
        QString text;
    };

    void message(const QString &caption, const QString &text) override
    {
        messages.append({ caption, text });
    }
    bool question(const QString &caption, const QString &text) override
    {
        questions.append({ caption, text });
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override
    {
        return nextFileName;
    }
    bool openWithSystem(const QString &filePath) override
    {
        opened.append(filePath);
        return true;
    }
    void answerError(const QString &text) override { answerErrors.append(text); }

    std::deque<bool> answers; // for question(), in order; "Nein" when empty
    QString nextFileName;

    QList<Shown> messages;
    QList<Shown> questions;
    QStringList answerErrors;
    QStringList opened;
};
