#pragma once

#include "core/editor/TextPrompt.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The window "Text" in which the dealer writes the text of a text position.
class TProjekteEditFormPositionenText : public QDialog, public TextPrompt
{
    Q_OBJECT

public:
    explicit TProjekteEditFormPositionenText(QWidget *parent = nullptr);

    std::optional<QString> editText(const QString &text) override;

    QPlainTextEdit *ZellentextMemo;
    QPushButton *OKButton;
    QPushButton *LoeschenButton;
    QPushButton *AbbrechenButton;
    bool Confirmed = false;
};
