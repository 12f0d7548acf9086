/*
 * Fills the page edge to edge with one read-only text box, whose vertical scroll bar stays visible
 * even for short texts.
 */
#include "gui/mainwindow/TextPage.h"

#include "gui/mainwindow/MainWindowFonts.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TextPage::TextPage(QWidget *parent)
    : QWidget(parent)
    , Memo(new QPlainTextEdit(this))
{
    Memo->setReadOnly(true);
    Memo->setFont(tahoma(12));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}
