#pragma once

#include <QString>
#include <QUrl>

// Every message box, question, file dialog and "open with the system" goes through here, so
// that tests can answer them.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // A message with an OK button.
    virtual void message(const QString &caption, const QString &text) = 0;
    // A Yes/No question; true for "Ja". Return answers "Ja", as a Windows question does.
    bool question(const QString &caption, const QString &text)
    {
        return ask(caption, text, Answer::Yes);
    }
    // A question whose "Ja" deletes, releases, orders or trusts something: Return answers
    // "Nein".
    bool riskyQuestion(const QString &caption, const QString &text)
    {
        return ask(caption, text, Answer::No);
    }
    // A question with "Ja", "Nein" and "Abbrechen"; Return answers "Ja", Escape "Abbrechen".
    enum class Reply { Yes, No, Cancel };
    virtual Reply questionWithCancel(const QString &caption, const QString &text) = 0;
    // The file-save dialog; empty when the dealer cancelled.
    virtual QString saveFileName(const QString &caption, const QString &startPath,
                                 const QString &filter)
        = 0;
    // Opens a local file with the program the desktop associates with it.
    virtual bool openWithSystem(const QString &filePath) = 0;
    // Opens a web address in the desktop's browser.
    virtual bool openLink(const QUrl &url) = 0;
    // The error window for answers of the portal that report an error.
    virtual void answerError(const QString &text) = 0;

protected:
    enum class Answer { Yes, No };
    // The Yes/No question with the answer that Return gives.
    virtual bool ask(const QString &caption, const QString &text, Answer defaultAnswer) = 0;
};
