/*
 * Creates one button per position command and turns each click into the single signal
 * commandChosen. The buttons carry out nothing themselves: the receiver decides by the command it
 * is given. commandCaption supplies the captions and can be used without the buttons.
 */
#include "gui/editor/PositionButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

// A new command needs a case here, or its caption is empty.
QString commandCaption(PositionCommand command)
{
    switch (command) {
    case PositionCommand::Artikel:
        return QStringLiteral("Artikel");
    case PositionCommand::Text:
        return QStringLiteral("Text");
    case PositionCommand::Multi:
        return QStringLiteral("Multi");
    case PositionCommand::Loeschen:
        return QStringLiteral("Löschen");
    case PositionCommand::TextBearbeiten:
        return QStringLiteral("Text bearbeiten");
    case PositionCommand::Konfigurieren:
        return QStringLiteral("Konfigurieren");
    case PositionCommand::Kompatibel:
        return QStringLiteral("Kompatible Artikel");
    case PositionCommand::Kopieren:
        return QStringLiteral("Kopieren");
    case PositionCommand::Einfuegen:
        return QStringLiteral("Einfügen");
    }
    // Reached only by a value without a case; leaving out a default lets the compiler warn about a
    // forgotten command.
    return QString();
}

PositionButtons::PositionButtons(QWidget *parent)
    : QWidget(parent)
{
    // The command is copied into the click handler, because the parameter is gone by the time the
    // button is clicked.
    const auto button = [this](PositionCommand command, const QString &hint) {
        auto *created = new QPushButton(commandCaption(command), this);
        created->setToolTip(hint);
        // Otherwise Return in a surrounding dialog could trigger a position command.
        created->setAutoDefault(false);
        created->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus and its current cell
        connect(created, &QPushButton::clicked, this,
                [this, command] { Q_EMIT commandChosen(command); });
        return created;
    };
    // The shortcuts in these hints are only text; PositionsGridView::keyPressEvent acts on the
    // keys, so a changed shortcut has to be changed in both places.
    ArtikelBitBtn
        = button(PositionCommand::Artikel, QStringLiteral("Artikel aus Liste einfügen STRG+A"));
    TextBitBtn = button(PositionCommand::Text, QStringLiteral("Text einfügen STRG+T"));
    MultiBitBtn = button(PositionCommand::Multi, QStringLiteral("Multi-Eingabe STRG+M"));
    LoeschenBitBtn = button(PositionCommand::Loeschen, QStringLiteral("Artikel Löschen STRG+D"));
    BearbeitenBitBtn
        = button(PositionCommand::TextBearbeiten, QStringLiteral("Artikeltext Bearbeiten STRG+B"));
    KonfigBitBtn
        = button(PositionCommand::Konfigurieren, QStringLiteral("Artikel Konfigurieren STRG+K"));
    KompatibelBitBtn = button(PositionCommand::Kompatibel, QStringLiteral("Kompatible Artikel"));
    KopierenButton = button(PositionCommand::Kopieren, QStringLiteral("Positionen kopieren"));
    EinfuegenButton = button(PositionCommand::Einfuegen, QStringLiteral("Positionen einfügen"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The order of this list is the order on screen, left to right.
    for (QPushButton *command : { ArtikelBitBtn, TextBitBtn, MultiBitBtn, LoeschenBitBtn,
                                  BearbeitenBitBtn, KonfigBitBtn, KompatibelBitBtn })
        layout->addWidget(command);
    // The stretch takes the spare width and pushes copy and paste to the right edge.
    layout->addStretch();
    layout->addWidget(KopierenButton);
    layout->addWidget(EinfuegenButton);
}
