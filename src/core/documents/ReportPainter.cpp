/*
 * Turns finished sheets of placed items into QPainter calls. print sets the device's page and
 * scale for each sheet and calls paintPage, which hands the items in list order to drawItem, and
 * that picks the routine for the item's kind. Later items cover earlier ones, so the list order is
 * also the stacking order. Nothing is measured or moved between sheets here: rectangles and line
 * ranges are taken as placed. Pens carry over from one item to the next, so the routines for
 * frames, lines and shapes set their own before drawing.
 */
#include "core/documents/ReportPainter.h"

#include "core/documents/ReportExpressions.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws just the sides whose bit is set in frame.sides, each with its own entry of frame.lines, so
// the four sides may differ in colour, width and style.
void drawFrame(QPainter &painter, const QRectF &rect, const FrameLines &frame)
{
    // The side is the index into frame.lines (0 left, 1 right, 2 top, 3 bottom), not the Side
    // flag, and inward is the unit step towards the middle of the box.
    const auto drawSide = [&](int side, QPointF from, QPointF to, QPointF inward) {
        const FrameLine &line = frame.lines[std::size_t(side)];
        if (!line.color.isValid() || line.width <= 0)
            return;
        // A double line of width 3 becomes two strokes 1 wide with their centres 3 apart, the
        // second one inside the box.
        QPen pen(line.color, line.doubleLine ? line.width / 3 : line.width, line.style);
        // Square caps lengthen each stroke by half its width, which closes the corners where two
        // sides meet.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(from, to);
        if (line.doubleLine)
            painter.drawLine(from + inward * line.width, to + inward * line.width);
    };
    if (frame.sides & FrameLines::Left)
        drawSide(0, rect.topLeft(), rect.bottomLeft(), { 1, 0 });
    if (frame.sides & FrameLines::Right)
        drawSide(1, rect.topRight(), rect.bottomRight(), { -1, 0 });
    if (frame.sides & FrameLines::Top)
        drawSide(2, rect.topLeft(), rect.topRight(), { 0, 1 });
    if (frame.sides & FrameLines::Bottom)
        drawSide(3, rect.bottomLeft(), rect.bottomRight(), { 0, -1 });
}

void fill(QPainter &painter, const QRectF &rect, const QColor &colour)
{
    if (colour.isValid())
        painter.fillRect(rect, colour);
}

// Qt draws a pen of width 0 as a hairline, so a zero width has to become NoPen to draw nothing.
QPen outline(const FrameLines &frame)
{
    if (!frame.color.isValid() || frame.width <= 0)
        return Qt::NoPen;
    return QPen(frame.color, frame.width, frame.style);
}

// Shapes take the frame's common line for their whole outline; the sides flags and the lines of
// single sides play no part.
void drawShape(QPainter &painter, const ReportObject &shape, const QRectF &rect)
{
    painter.setPen(outline(shape.frame));
    painter.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
    const QPointF centre = rect.center();
    switch (shape.shape) {
    case ReportObject::Shape::Rectangle:
        painter.drawRect(rect);
        break;
    case ReportObject::Shape::RoundRectangle:
        // The default curve of 2 gives corners with a radius of 8 pixels.
        painter.drawRoundedRect(rect, shape.curve * 4, shape.curve * 4);
        break;
    case ReportObject::Shape::Ellipse:
        painter.drawEllipse(rect);
        break;
    case ReportObject::Shape::Triangle:
        painter.drawPolygon(
            QPolygonF({ { centre.x(), rect.top() }, rect.bottomRight(), rect.bottomLeft() }));
        break;
    case ReportObject::Shape::Diamond:
        painter.drawPolygon(QPolygonF({ { centre.x(), rect.top() },
                                        { rect.right(), centre.y() },
                                        { centre.x(), rect.bottom() },
                                        { rect.left(), centre.y() } }));
        break;
    case ReportObject::Shape::Diagonal1:
        painter.drawLine(rect.bottomLeft(), rect.topRight());
        break;
    case ReportObject::Shape::Diagonal2:
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    }
    // Takes the brush back out, so that the fill does not carry over to what is painted next.
    painter.setBrush(Qt::NoBrush);
}

void drawPicture(QPainter &painter, const ReportObject &picture, const QRectF &rect)
{
    if (picture.picture.isNull())
        return;
    QSizeF size = picture.picture.size();
    // A 200 x 100 image in a 100 x 100 box becomes 100 x 50 with the aspect ratio kept and 100 x
    // 100 without. Unstretched, one image pixel covers one template pixel.
    if (picture.stretchPicture)
        size
            = picture.keepAspectRatio ? size.scaled(rect.size(), Qt::KeepAspectRatio) : rect.size();
    QRectF target(rect.topLeft(), size);
    if (picture.centerPicture)
        target.moveCenter(rect.center());
    painter.save();
    // An unstretched image can be larger than its box and is cut off at its edge. Intersecting
    // keeps a clip the caller may have set.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture.picture);
    painter.restore();
}

void drawMemo(QPainter &painter, const PlacedItem &item, int page, int totalPages)
{
    const ReportObject &memo = *item.object;
    fill(painter, item.rect, memo.fill);
    // Text with page marks can be set only here, where the sheet's number and the total are known,
    // so its MemoText is built anew at each painting. Both branches draw just the lines from
    // firstLine to lineEnd, which is how a split memo shows its part.
    if (!item.textWithPageMarks.isEmpty()) {
        const QString text = withPageNumbers(item.textWithPageMarks, page, totalPages);
        const MemoText numbered(memo,
                                memo.allowHtml ? RichText::fromHtml(text) : RichText::plain(text));
        numbered.draw(painter, item.rect, item.firstLine, item.lineEnd);
    } else if (item.text) {
        item.text->draw(painter, item.rect, item.firstLine, item.lineEnd);
    }
    drawFrame(painter, item.rect, memo.frame);
}

void drawItem(QPainter &painter, const PlacedItem &item, int page, int totalPages)
{
    // An item without an object stands for the band's own background and frame, so its band must
    // be set.
    if (!item.object) {
        fill(painter, item.rect, item.band->fill);
        drawFrame(painter, item.rect, item.band->frame);
        return;
    }
    const ReportObject &object = *item.object;
    switch (object.kind) {
    case ReportObject::Kind::Memo:
        drawMemo(painter, item, page, totalPages);
        break;
    case ReportObject::Kind::Line:
        painter.setPen(outline(object.frame));
        // As placed: a line stretched with its band, or a part of it, is longer or shorter.
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        break;
    case ReportObject::Kind::Shape:
        drawShape(painter, object, item.rect);
        break;
    case ReportObject::Kind::Picture:
        fill(painter, item.rect, object.fill);
        drawPicture(painter, object, item.rect);
        drawFrame(painter, item.rect, object.frame);
        break;
    }
}

} // namespace

// The index must lie within report.pages. Page numbers count from 1, so index 0 prints as page 1.
void ReportPainter::paintPage(QPainter &painter, const PreparedReport &report, int index)
{
    const PreparedPage &page = report.pages.at(index);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PlacedItem &item : page.items)
        drawItem(painter, item, index + 1, int(report.pages.size()));
    painter.restore();
}

void ReportPainter::print(const PreparedReport &report, QPagedPaintDevice &device)
{
    // Each sheet as a page of its size in the orientation that size has, so that a printer
    // turns landscape sheets instead of taking them for a paper of its own.
    const auto layout = [](const PreparedPage &page) {
        const QSizeF size = page.size / kPixelsPerMillimetre;
        const bool landscape = size.width() > size.height();
        // The page size is given upright and the orientation turns it: a sheet of 297 x 210 mm is
        // passed as 210 x 297 with Landscape. Margins are zero because items are painted at their
        // sheet positions with no offset added.
        return QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                           landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    if (report.pages.isEmpty())
        return;
    device.setPageLayout(layout(report.pages.first()));
    QPainter painter(&device);
    for (int index = 0; index < report.pages.size(); ++index) {
        if (index > 0) {
            // The layout has to be set before newPage, since a page takes its size when it begins.
            device.setPageLayout(layout(report.pages[index]));
            device.newPage();
        }
        // Without the reset the scales would multiply from sheet to sheet. At 600 dpi the factor
        // is 6.25, which maps the 96 dpi template pixels to device dots.
        painter.resetTransform();
        painter.scale(device.logicalDpiX() / 96.0, device.logicalDpiY() / 96.0);
        paintPage(painter, report, index);
    }
}
