#pragma once

#include "core/documents/MemoText.h"
#include "core/documents/ReportTemplate.h"

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <memory>

// One thing to draw on a page: a band's fill and frame, or an object of a band.
struct PlacedItem
{
    const ReportBand *band = nullptr;
    const ReportObject *object = nullptr; // null: the band's own fill and frame
    QRectF rect; // on the sheet, in template pixels
    std::shared_ptr<const MemoText> text;
    int firstLine = 0;
    int lineEnd = -1; // -1: to the last line
    // The evaluated memo text when it holds the page number or count: it is laid out again
    // when the page is painted.
    QString textWithPageMarks;
};

struct PreparedPage
{
    QSizeF size; // template pixels
    QList<PlacedItem> items;
};

// The pages of a document, ready to paint on any device. Holds the template its items refer to.
struct PreparedReport
{
    std::shared_ptr<const ReportTemplate> reportTemplate;
    QList<PreparedPage> pages;
    QStringList warnings; // what is printed as nothing, cut off or past its field
};
