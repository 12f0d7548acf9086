#pragma once

#include "core/common/Prompts.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

// Answers prompts from a script and records what the program said.
class ScriptedPrompts : public Prompts
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        bool defaultYes = false; // for questions: what Return would have answered
    };

    void message(const QString &caption, const QString &text) override
    {
        messages.append({ caption, text });
    }
    bool ask(const QString &caption, const QString &text, Answer defaultAnswer) override
    {
        questions.append({ caption, text, defaultAnswer == Answer::Yes });
        if (whileAsking)
            whileAsking();
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    Reply questionWithCancel(const QString &caption, const QString &text) override
    {
        questions.append({ caption, text, true });
        if (replies.empty())
            return Reply::Cancel;
        const Reply reply = replies.front();
        replies.pop_front();
        return reply;
    }
    QString saveFileName(const QString &, const QString &startPath, const QString &) override
    {
        saveStartPaths.append(startPath);
        return nextFileName;
    }
    bool openWithSystem(const QString &filePath) override
    {
        opened.append(filePath);
        return true;
    }
    bool openLink(const QUrl &url) override
    {
        links.append(url);
        return true;
    }
    void answerError(const QString &text) override { answerErrors.append(text); }

    std::deque<bool> answers; // for questions, in order; "Nein" when empty
    std::deque<Reply> replies; // for questions with "Abbrechen"; "Abbrechen" when empty
    // Runs while a Yes/No question is asked, as the dealer ponders it.
    std::function<void()> whileAsking;
    QString nextFileName;
    QStringList saveStartPaths; // what each save dialog proposed

    QList<Shown> messages;
    QList<Shown> questions;
    QStringList answerErrors;
    QStringList opened;
    QList<QUrl> links;
};
