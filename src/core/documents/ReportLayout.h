#pragma once

#include "core/documents/PreparedReport.h"
#include "core/documents/ReportExpressions.h"

#include <QDateTime>
#include <memory>

// Lays a template out with its data into pages: the report title first, the page header and
// footer on every sheet (as their flags allow), each data band once per record of the data set
// it names, with its header before and its footer after, children right after their band, the
// summary after the last record. Stretched bands grow with their memos, objects below a
// growing memo move down with it, and a band that does not fit goes to the next sheet, split
// between lines where it may be.
namespace ReportLayout {

PreparedReport prepare(const std::shared_ptr<const ReportTemplate> &reportTemplate,
                       const ReportData &data, const QDateTime &now = QDateTime::currentDateTime());

} // namespace ReportLayout
