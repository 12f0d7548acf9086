#pragma once

#include "core/common/Prompts.h"

#include <QStringList>
#include <utility>

// Passes every prompt on to the dealer's, except the portal's error messages: those are kept,
// so that an action of many requests names them in one report at its end instead of one window
// for each.
class CollectingPrompts : public Prompts
{
public:
    explicit CollectingPrompts(Prompts &shown)
        : m_shown(shown)
    {
    }

    void message(const QString &caption, const QString &text) override
    {
        m_shown.message(caption, text);
    }
    Reply questionWithCancel(const QString &caption, const QString &text) override
    {
        return m_shown.questionWithCancel(caption, text);
    }
    QString saveFileName(const QString &caption, const QString &startPath,
                         const QString &filter) override
    {
        return m_shown.saveFileName(caption, startPath, filter);
    }
    bool openWithSystem(const QString &filePath) override
    {
        return m_shown.openWithSystem(filePath);
    }
    bool openLink(const QUrl &url) override { return m_shown.openLink(url); }
    void answerError(const QString &text) override { m_errors.append(text); }

    QStringList takeErrors() { return std::exchange(m_errors, {}); }

protected:
    bool ask(const QString &caption, const QString &text, Answer defaultAnswer) override
    {
        return defaultAnswer == Answer::Yes ? m_shown.question(caption, text)
                                            : m_shown.riskyQuestion(caption, text);
    }

private:
    Prompts &m_shown;
    QStringList m_errors;
};
