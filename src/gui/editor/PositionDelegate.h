#pragma once

#include <QStyledItemDelegate>
#include <functional>

class StringGrid;

// Draws and edits the cells of the positions grid: the cells a row's kind does not use greyed out
// with the amounts drawn on top, a number editor for quantity, dimensions and prices, a multi-line
// editor elsewhere (Return takes the text, Shift+Return starts a new line). Tells the view of
// every cell it wrote.
class PositionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    PositionDelegate(StringGrid &grid, QObject *parent = nullptr);

    // The model's text as it is: the model has formatted its numbers already.
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Hears of each change of an open editor's text.
    void onTyping(std::function<void()> typing) { m_typing = std::move(typing); }
    // Hears of each cell written, with its text before, while the view commits.
    void onCellWritten(std::function<void(const QModelIndex &, const QString &)> written)
    {
        m_written = std::move(written);
    }

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    void typing() const;
    // The amount of an article row on the silver of a price column, top right.
    static void paintAmountOnGrey(QPainter *painter, const QStyleOptionViewItem &cell,
                                  const QString &text);

    StringGrid &m_grid;
    std::function<void(const QModelIndex &, const QString &)> m_written;
    std::function<void()> m_typing;
};
