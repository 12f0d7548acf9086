/*
 * Lets the dealer edit one text in a modal window and returns it, or nothing when the window was
 * left without "&OK". The caller's text has CR LF line ends while the edit works with single line
 * feeds, so editText() converts on the way in and out. "Text &Löschen" only empties the edit; the
 * dealer still has to confirm.
 */
#include "gui/editor/TProjekteEditFormPositionenText.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TProjekteEditFormPositionenText::TProjekteEditFormPositionenText(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , ZellentextMemo(new QPlainTextEdit(this))
    , OKButton(new QPushButton(QStringLiteral("&OK"), this))
    , LoeschenButton(new QPushButton(QStringLiteral("Text &Löschen"), this))
    , AbbrechenButton(new QPushButton(QStringLiteral("&Abbrechen"), this))
{
    setWindowTitle(QStringLiteral("Text"));
    ZellentextMemo->setAccessibleName(QStringLiteral("Text"));
    ZellentextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ZellentextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ZellentextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QPushButton *button : { OKButton, LoeschenButton, AbbrechenButton })
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addStretch();
    buttons->addWidget(LoeschenButton);
    buttons->addWidget(AbbrechenButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZellentextMemo, 1);
    layout->addLayout(buttons);
    resize(880, 437);

    connect(OKButton, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
    connect(LoeschenButton, &QPushButton::clicked, ZellentextMemo, &QPlainTextEdit::clear);
    connect(AbbrechenButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> TProjekteEditFormPositionenText::editText(const QString &text)
{
    // The window is reused, so a confirmation from an earlier call must not count for this one.
    Confirmed = false;
    ZellentextMemo->setPlainText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ZellentextMemo->moveCursor(QTextCursor::Start);
    ZellentextMemo->setFocus();
    exec();
    if (!Confirmed)
        return std::nullopt;
    // A confirmed empty text comes back as an empty string, not as nullopt. Single line feeds in
    // the text passed in also return as CR LF, even if nothing was edited.
    return ZellentextMemo->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}
