#pragma once

#include <QWidget>

class QPlainTextEdit;

// A tab page that shows a read-only text: the news and the help.
class TextPage : public QWidget
{
    Q_OBJECT

public:
    explicit TextPage(QWidget *parent = nullptr);

    QPlainTextEdit *Memo;
};
