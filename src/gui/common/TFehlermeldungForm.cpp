/*
 * Builds a fixed-size modal dialog with a read-only text box above one OK button; showText() fills
 * the box and then blocks in exec() until the dialog is closed.
 */
#include "gui/common/TFehlermeldungForm.h"

#include "gui/common/TypeAheadGuard.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFehlermeldungForm::TFehlermeldungForm(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
    , FehlermeldungMemo(new QPlainTextEdit(this))
    , OKButton(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("Fehlermeldung"));
    setModal(true);
    FehlermeldungMemo->setReadOnly(true);
    OKButton->setFixedHeight(25);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 5, 6);
    layout->setSpacing(6);
    layout->addWidget(FehlermeldungMemo);
    layout->addWidget(OKButton);
    setFixedSize(814, 442);

    connect(OKButton, &QPushButton::clicked, this, &TFehlermeldungForm::OKButtonClick);
    new TypeAheadGuard(*this); // a Return typed on does not close it unread
}

void TFehlermeldungForm::showText(const QString &text)
{
    FehlermeldungMemo->setPlainText(text);
    // The focus goes to the button and not to the text, so Return or Space closes the dialog once
    // the guard's first 400 ms after showing have passed.
    OKButton->setFocus();
    exec();
}

void TFehlermeldungForm::OKButtonClick()
{
    accept();
}
