#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

// A line to type in with the values offered always visible in a list below it: a click on a
// value takes it, typing marks the first value that begins with what was typed. What is typed
// need not be offered.
class SimpleComboBox : public QWidget
{
    Q_OBJECT

public:
    SimpleComboBox(const QStringList &values, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    QLineEdit *lineEdit() const { return m_line; }
    QListWidget *list() const { return m_list; }

private:
    void markFirstBeginningWith(const QString &typed);

    QLineEdit *m_line;
    QListWidget *m_list;
};
