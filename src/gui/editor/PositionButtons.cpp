#include "gui/editor/PositionButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

PositionButtons::PositionButtons(QWidget *parent)
    : QWidget(parent)
{
    const auto button
        = [this](const QString &caption, const QString &hint, PositionCommand command) {
              auto *created = new QPushButton(caption, this);
              created->setToolTip(hint);
              created->setAutoDefault(false);
              created->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus and its current cell
              connect(created, &QPushButton::clicked, this,
                      [this, command] { Q_EMIT commandChosen(command); });
              return created;
          };
    ArtikelBitBtn
        = button(QStringLiteral("Artikel"), QStringLiteral("Artikel aus Liste einfügen STRG+A"),
                 PositionCommand::Artikel);
    TextBitBtn = button(QStringLiteral("Text"), QStringLiteral("Text einfügen STRG+T"),
                        PositionCommand::Text);
    MultiBitBtn = button(QStringLiteral("Multi"), QStringLiteral("Multi-Eingabe STRG+M"),
                         PositionCommand::Multi);
    LoeschenBitBtn = button(QStringLiteral("Löschen"), QStringLiteral("Artikel Löschen STRG+D"),
                            PositionCommand::Loeschen);
    BearbeitenBitBtn
        = button(QStringLiteral("Text bearbeiten"), QStringLiteral("Artikeltext Bearbeiten STRG+B"),
                 PositionCommand::TextBearbeiten);
    KonfigBitBtn
        = button(QStringLiteral("Konfigurieren"), QStringLiteral("Artikel Konfigurieren STRG+K"),
                 PositionCommand::Konfigurieren);
    KompatibelBitBtn = button(QStringLiteral("Kompatible Artikel"),
                              QStringLiteral("Kompatible Artikel"), PositionCommand::Kompatibel);
    KopierenButton = button(QStringLiteral("Kopieren"), QStringLiteral("Positionen kopieren"),
                            PositionCommand::Kopieren);
    EinfuegenButton = button(QStringLiteral("Einfügen"), QStringLiteral("Positionen einfügen"),
                             PositionCommand::Einfuegen);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *command : { ArtikelBitBtn, TextBitBtn, MultiBitBtn, LoeschenBitBtn,
                                  BearbeitenBitBtn, KonfigBitBtn, KompatibelBitBtn })
        layout->addWidget(command);
    layout->addStretch();
    layout->addWidget(KopierenButton);
    layout->addWidget(EinfuegenButton);
}
