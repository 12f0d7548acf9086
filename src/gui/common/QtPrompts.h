#pragma once

#include "core/common/Prompts.h"

class TFehlermeldungForm;
class QWidget;

// The dealer's side of Prompts: German message boxes, the file dialog, the desktop's opener.
class QtPrompts : public Prompts
{
public:
    QtPrompts(TFehlermeldungForm &errorWindow, QWidget *parent = nullptr);

    // The window questions belong to when no modal window is open.
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &caption, const QString &text) override;
    Reply questionWithCancel(const QString &caption, const QString &text) override;
    QString saveFileName(const QString &caption, const QString &startPath,
                         const QString &filter) override;
    bool openWithSystem(const QString &filePath) override;
    bool openLink(const QUrl &url) override;
    void answerError(const QString &text) override;

protected:
    bool ask(const QString &caption, const QString &text, Answer defaultAnswer) override;

private:
    QWidget *dialogParent() const;

    TFehlermeldungForm &m_errorWindow;
    QWidget *m_parent;
};
