/*
 * Puts messages and questions to the dealer as modal boxes and hands files and links to the
 * desktop. Each box lives on the stack and runs in exec(), so the caller waits for the answer
 * while events are still processed. Error texts go to the error window passed in, which must
 * outlive this object.
 */
#include "gui/common/QtPrompts.h"

#include "gui/common/TFehlermeldungForm.h"
#include "gui/common/TypeAheadGuard.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

QtPrompts::QtPrompts(TFehlermeldungForm &errorWindow, QWidget *parent)
    : m_errorWindow(errorWindow)
    , m_parent(parent)
{
}

// A question belongs to the window the dealer works in: a window manager raises a dialog with
// its parent, and the main window would come up over the editor or the preview it asks about.
QWidget *QtPrompts::dialogParent() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_parent;
}

void QtPrompts::message(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, dialogParent());
    // Declared after the box and so destroyed before it, while the guard's reference is still
    // valid.
    TypeAheadGuard guard(box);
    box.exec();
}

bool QtPrompts::ask(const QString &caption, const QString &text, Answer defaultAnswer)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    TypeAheadGuard guard(box);
    // Anything but Yes counts as false, so dismissing the box is a refusal even where Yes is the
    // default button.
    return box.exec() == QMessageBox::Yes;
}

Prompts::Reply QtPrompts::questionWithCancel(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close box give Cancel, so a dismissed question is never taken for a No.
    box.setEscapeButton(QMessageBox::Cancel);
    TypeAheadGuard guard(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Reply::Yes;
    case QMessageBox::No:
        return Reply::No;
    default:
        return Reply::Cancel;
    }
}

QString QtPrompts::saveFileName(const QString &caption, const QString &startPath,
                                const QString &filter)
{
    // Empty when the dealer cancels.
    return QFileDialog::getSaveFileName(dialogParent(), caption, startPath, filter);
}

bool QtPrompts::openWithSystem(const QString &filePath)
{
    // fromLocalFile keeps characters such as # or % as part of the path, where parsing it as a URL
    // would give them a meaning.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

bool QtPrompts::openLink(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void QtPrompts::answerError(const QString &text)
{
    m_errorWindow.showText(text);
}
