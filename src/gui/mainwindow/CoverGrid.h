#pragma once

#include <QImage>
#include <QList>
#include <QTableWidget>

// A grid of cover pictures, five to a row; each picture fills its cell, so covers keep the
// proportion of the cells (2 : 3).
class CoverGrid : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = 5;

    explicit CoverGrid(QWidget *parent = nullptr);

    // Slot n (counted from 0) is shown in column n % 5, row n / 5.
    void setPictures(QList<QImage> pictures);
    const QList<QImage> &pictures() const { return m_pictures; }
    void setCellSize(int width, int height);

private:
    QList<QImage> m_pictures;
};
