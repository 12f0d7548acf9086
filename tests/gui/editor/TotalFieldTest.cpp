#include "gui/editor/TotalField.h"

#include "PaintCounter.h"
#include "UiWait.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace {

// The field looks as a framed label on the base colour showing the total right-aligned, and
// tells assistive technology the total as a label tells its text.
TEST(TotalField, LooksAsAFramedLabelOfTheTotal)
{
    for (const char *total :
         { "0,00", "1.513,05", "-22,05", "9999999999,99", "n. a.", "123456789012345,67" }) {
        TotalField field;
        field.setText(QString::fromUtf8(total));
        QLabel label(QString::fromUtf8(total));
        label.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label.setBackgroundRole(QPalette::Base);
        label.setAutoFillBackground(true);
        label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label.setMargin(2);
        label.setFixedSize(field.sizeHint());
        field.setFixedSize(field.sizeHint());
        EXPECT_EQ(field.grab().toImage(), label.grab().toImage()) << total;
        EXPECT_EQ(field.text(), QString::fromUtf8(total));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&field);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(total));
    }
}

// A new total repaints the number alone: not the frame, not the window around it, and the
// window is not laid out again.
TEST(TotalField, ANewTotalRepaintsTheNumberAlone)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *field = new TotalField(&window);
    layout->addWidget(field);
    field->setText(QStringLiteral("1,00"));
    PaintCounter shown(field);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return shown.paints > 0; }));
    letEventsRun(50);

    struct RepaintedArea : QObject
    {
        QRegion region;
        bool layoutRequested = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent *>(event)->region();
            layoutRequested = layoutRequested || event->type() == QEvent::LayoutRequest;
            return false;
        }
    } repainted;
    field->installEventFilter(&repainted);
    window.installEventFilter(&repainted);
    PaintCounter onWindow(&window);
    const QSize size = field->size();

    field->setText(QStringLiteral("1.234,56"));
    ASSERT_TRUE(waitUntil([&] { return !repainted.region.isEmpty(); }));
    EXPECT_TRUE(field->contentsRect().contains(repainted.region.boundingRect()));
    EXPECT_EQ(onWindow.paints, 0);
    EXPECT_FALSE(repainted.layoutRequested);
    EXPECT_EQ(field->size(), size);

    repainted.region = QRegion();
    field->setText(QStringLiteral("1.234,56")); // the same total: nothing to repaint
    letEventsRun(50);
    EXPECT_TRUE(repainted.region.isEmpty());
}

} // namespace
