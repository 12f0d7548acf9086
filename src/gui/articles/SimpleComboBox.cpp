/*
 * Puts a line edit above a short list of offered values and keeps the two in step: a clicked value
 * is copied into the line, and typing moves the list's mark to a matching value. The line alone
 * holds the result that text() returns; the mark is only a hint.
 */
#include "gui/articles/SimpleComboBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Rows the list shows before it scrolls.
constexpr int kVisibleRows = 4;

} // namespace

SimpleComboBox::SimpleComboBox(const QStringList &values, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_line(new QLineEdit(text, this))
    , m_list(new QListWidget(this))
{
    m_list->addItems(values);
    m_list->setFocusPolicy(Qt::NoFocus); // the line keeps the focus; the list is clicked
    const int rows = std::clamp(int(values.size()), 1, kVisibleRows);
    m_list->setFixedHeight(rows * m_list->sizeHintForRow(0) + 2 * m_list->frameWidth());
    m_list->setVisible(!values.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_line);
    layout->addWidget(m_list);
    setFocusProxy(m_line);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_list, &QListWidget::itemClicked, m_line,
            [this](const QListWidgetItem *item) { m_line->setText(item->text()); });
    connect(m_line, &QLineEdit::textEdited, this, &SimpleComboBox::markFirstBeginningWith);
    // textEdited reports typing, not text set by code, so the starting text has to be marked here.
    markFirstBeginningWith(text);
}

QString SimpleComboBox::text() const
{
    return m_line->text();
}

void SimpleComboBox::markFirstBeginningWith(const QString &typed)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (!typed.isEmpty() && m_list->item(row)->text().startsWith(typed, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(row);
            m_list->scrollToItem(m_list->item(row));
            return;
        }
    }
    // No match or an empty line removes the mark; without the isEmpty test an empty text would
    // match the first row.
    m_list->setCurrentRow(-1);
}
