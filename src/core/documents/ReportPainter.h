#pragma once

#include "core/documents/PreparedReport.h"

class QPainter;
class QPagedPaintDevice;

// Draws prepared pages. The same code serves the preview, the printer and the PDF file.
namespace ReportPainter {

// Paints sheet `index` (from 0) with the painter's unit being one template pixel.
void paintPage(QPainter &painter, const PreparedReport &report, int index);

// Prints every sheet on its own page of the device, each at its paper size.
void print(const PreparedReport &report, QPagedPaintDevice &device);

} // namespace ReportPainter
