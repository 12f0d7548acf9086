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
    // A Yes/No question; true for "Ja".
    virtual bool question(const QString &caption, const QString &text) = 0;
    // The file-save dialog; empty when the dealer cancelled.
    virtual QString saveFileName(const QString &caption, const QString &startPath,
                                 const QString &filter)
        = 0;
    // Opens a local file with the program the desktop associates with it.
    virtual bool openWithSystem(const QString &filePath) = 0;
    // The error window for answers of the portal that report an error.
    virtual void answerError(const QString &text) = 0;
};
