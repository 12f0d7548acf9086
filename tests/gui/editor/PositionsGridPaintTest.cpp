#include "PaintCounter.h"
#include "UiWait.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionsModel.h"
#include "gui/common/CellColours.h"
#include "gui/editor/PositionDelegate.h"
#include "gui/editor/PositionsGridView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

class PositionsGridPaintTest : public ::testing::Test
{
protected:
    PositionsGridPaintTest()
    {
        grid.setGridRowCount(3);
        grid.setFixedRows(1);
        grid.setCell(P::Typ, 1, QStringLiteral("1"));
        grid.setCell(P::Text, 1, QStringLiteral("Funk-Handsender"));
        grid.setCell(P::Menge, 1, QStringLiteral("2,5"));
        grid.setCell(P::Typ, 2, QStringLiteral("7")); // a subtotal: no kind the grid greys out
        grid.setCell(P::BetragNetto, 2, QStringLiteral("1513,05"));
        window.resize(900, 300);
        view.resize(900, 300);
    }

    // The grid with the options it gives its cells.
    class View : public PositionsGridView
    {
    public:
        using PositionsGridView::initViewItemOption;
        using PositionsGridView::PositionsGridView;
    };

    PositionsModel grid;
    QWidget window;
    View &view = *new View(grid, &window);
};

// The amounts of an article row lie on the greyed face, top right, as QPainter::drawText puts a
// text there; so does a text that is no number.
TEST_F(PositionsGridPaintTest, AnAmountOnTheGreyedFaceLooksAsDrawTextPutsIt)
{
    grid.setCell(P::EinhPreis, 1, QStringLiteral("8,82"));
    grid.setCell(P::BetragNetto, 1, QStringLiteral("22,05"));
    grid.setCell(P::StueckPreis, 1, QStringLiteral("n. a."));
    window.show();
    const struct
    {
        int column;
        const char *shown;
        int width;
    } cases[] = { { P::EinhPreis, "8,82", 77 },
                  { P::BetragNetto, "22,05", 77 },
                  { P::StueckPreis, "n. a.", 77 },
                  { P::BetragNetto, "22,05", 20 } }; // too narrow: clipped, not over the next cell
    for (const auto &c : cases) {
        ASSERT_TRUE(P::greyedOut(QStringLiteral("1"), c.column));
        QStyleOptionViewItem option;
        view.initViewItemOption(&option);
        option.rect = QRect(80 - c.width, 1, c.width, view.rowHeight(0) - 1);
        QImage drawn(80, option.rect.bottom() + 2, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            painter.setFont(view.font());
            view.delegate().paint(&painter, option, grid.index(grid.modelRow(1), c.column));
        }
        QImage expected(drawn.size(), drawn.format());
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setFont(view.font());
            const QColor greyed = CellColours::greyed(view.palette());
            painter.fillRect(option.rect, greyed);
            painter.setPen(
                CellColours::readableOn(greyed, view.palette().color(QPalette::ButtonText)));
            painter.drawText(option.rect.adjusted(0, 2, -3, 0), Qt::AlignRight | Qt::AlignTop,
                             QString::fromUtf8(c.shown));
        }
        EXPECT_EQ(drawn, expected) << c.shown;
    }
}

// The description of a position lies on the desktop's button face, a text row's too; a style
// sheet on the grid once turned that face white.
TEST_F(PositionsGridPaintTest, TheDescriptionOfAPositionLiesOnTheButtonFace)
{
    grid.setCell(P::Typ, 2, QStringLiteral("0"));
    grid.setCell(P::Text, 2, QStringLiteral("Montage bauseits"));
    window.show();
    for (const int row : { 1, 2 }) {
        QStyleOptionViewItem option;
        view.initViewItemOption(&option);
        option.rect = QRect(0, 0, 200, view.rowHeight(0) - 1);
        QImage drawn(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            view.delegate().paint(&painter, option, grid.index(grid.modelRow(row), P::Text));
        }
        const QColor face = QApplication::palette().color(QPalette::Button);
        ASSERT_NE(face, QColor(Qt::white));
        EXPECT_EQ(drawn.pixelColor(option.rect.right() - 2, option.rect.center().y()), face)
            << "row " << row;
    }
}

// The grid gets its colours from its palette and style, not from a style sheet: a style sheet
// makes the viewport transparent, and every changed cell would repaint the window beneath it.
TEST_F(PositionsGridPaintTest, AChangedCellRepaintsTheGridAlone)
{
    // Grid lines as the design has them on a white grid: light grey.
    QPalette light = view.palette();
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    view.setPalette(light);
    EXPECT_EQ(QColor::fromRgba(
                  QRgb(view.style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, &view))),
              QColor(0xD4, 0xD4, 0xD4));

    window.show();
    ASSERT_TRUE(waitUntil([&] { return view.viewport()->isVisible(); }));
    letEventsRun(50);
    PaintCounter onWindow(&window);
    PaintCounter onView(&view);
    PaintCounter onViewport(view.viewport());
    grid.setCell(P::Menge, 1, QStringLiteral("3,00"));
    ASSERT_TRUE(waitUntil([&] { return onViewport.paints > 0; }));
    EXPECT_EQ(onView.paints, 0);
    EXPECT_EQ(onWindow.paints, 0);
}

// What a widget has painted, as one region.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// Typing into a cell moves the focus to its editor and back; that repaints the cell, not every
// cell in view.
TEST_F(PositionsGridPaintTest, ATypedCellRepaintsThatCellAndNotTheGrid)
{
    window.show();
    QApplication::setActiveWindow(&window);
    view.setFocus();
    ASSERT_TRUE(waitUntil([&] { return view.hasFocus(); }));
    const QModelIndex quantity = grid.index(grid.modelRow(1), P::Menge);
    view.setCurrentIndex(quantity);
    letEventsRun(50);
    const QRect untouched = view.visualRect(grid.index(grid.modelRow(2), P::Text));
    ASSERT_TRUE(view.viewport()->rect().contains(untouched));

    PaintedRegion opening(view.viewport());
    QTest::keyClick(&view, Qt::Key_4);
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(waitUntil([&] { return editor->hasFocus() && !opening.painted.isEmpty(); }));
    letEventsRun(50);
    EXPECT_FALSE(opening.painted.intersects(untouched)) << "opening the editor";

    PaintedRegion closing(view.viewport());
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return view.hasFocus() && !closing.painted.isEmpty(); }));
    letEventsRun(50);
    EXPECT_EQ(grid.cell(P::Menge, 1), QStringLiteral("4"));
    EXPECT_TRUE(closing.painted.intersects(view.visualRect(quantity)));
    EXPECT_FALSE(closing.painted.intersects(untouched)) << "closing the editor";
}

} // namespace
