#pragma once

#include "core/documents/PreparedReport.h"
#include "core/documents/PrintData.h"
#include "core/documents/ReportExpressions.h"

// A document ready to show, print or save.
struct PreparedDocument
{
    enum class Layout {
        Template,
        BuiltIn, // an order without its template: the built-in order layout
        Missing, // anything else without its template: nothing is prepared
    };
    PreparedReport report;
    Layout layout = Layout::Template;
};

namespace DocumentPreparation {

// The layout used when the templates folder has none for an order. It is an order form, so a
// quote is never printed with it.
inline const QString kBuiltInLayout = QStringLiteral(":/documents/standard.fr3");
inline const QString kOrderDesignation = QStringLiteral("Bestellung");

// The two data sets of the snapshot. Throws QuendraError for a position that cannot be printed.
ReportData reportData(const DocumentSnapshot &snapshot);

// The editor's contents laid out by the template of their designation. Throws QuendraError when
// the template cannot be read or a position cannot be printed.
PreparedDocument prepare(const DocumentSnapshot &snapshot, const QString &templatesFolder);

} // namespace DocumentPreparation
