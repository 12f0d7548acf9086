#pragma once

#include "core/documents/PreparedReport.h"
#include "core/documents/PrintData.h"
#include "core/documents/ReportExpressions.h"

// A document ready to show, print or save.
struct PreparedDocument
{
    PreparedReport report;
    // No template for the designation: the built-in order layout was used.
    bool builtInLayout = false;
};

namespace DocumentPreparation {

// The layout used when the templates folder has none for a designation.
inline const QString kBuiltInLayout = QStringLiteral(":/documents/standard.fr3");

// The two data sets of the snapshot. Throws QuendraError for a position that cannot be printed.
ReportData reportData(const DocumentSnapshot &snapshot);

// The editor's contents laid out by the template of their designation. Throws QuendraError when
// the template cannot be read or a position cannot be printed.
PreparedDocument prepare(const DocumentSnapshot &snapshot, const QString &templatesFolder);

} // namespace DocumentPreparation
