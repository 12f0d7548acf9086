#pragma once

#include <QWidget>

class QPushButton;

// The commands on the positions: the buttons above the grid and the grid's Ctrl shortcuts.
enum class PositionCommand {
    Artikel,
    Text,
    Multi,
    Loeschen,
    TextBearbeiten,
    Konfigurieren,
    Kompatibel,
    Kopieren,
    Einfuegen
};

// The command's button caption, which also names it as an undo step.
QString commandCaption(PositionCommand command);

// The button row above the positions grid.
class PositionButtons : public QWidget
{
    Q_OBJECT

public:
    explicit PositionButtons(QWidget *parent = nullptr);

    QPushButton *ArtikelBitBtn;
    QPushButton *TextBitBtn;
    QPushButton *MultiBitBtn;
    QPushButton *LoeschenBitBtn;
    QPushButton *BearbeitenBitBtn;
    QPushButton *KonfigBitBtn;
    QPushButton *KompatibelBitBtn;
    QPushButton *KopierenButton;
    QPushButton *EinfuegenButton;

Q_SIGNALS:
    void commandChosen(PositionCommand command);
};
