#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Shows the error text an answer of the portal carried; always modal.
class TFehlermeldungForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFehlermeldungForm(QWidget *parent = nullptr);

    void showText(const QString &text);

    QPlainTextEdit *FehlermeldungMemo;
    QPushButton *OKButton;

private:
    void OKButtonClick();
};
