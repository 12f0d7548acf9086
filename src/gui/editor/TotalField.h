#pragma once

#include <QFrame>
#include <QString>

// The net total under the positions grid: a framed, right-aligned number on the base colour.
// It changes with every edit, so a new total repaints the number alone, not the frame, and the
// field keeps its size, so that the window is not laid out again.
class TotalField : public QFrame
{
    Q_OBJECT

public:
    explicit TotalField(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kMargin = 2;

    QRect textRect() const;

    QString m_text;
};
