#pragma once

#include "core/documents/PreparedReport.h"

#include <QString>

namespace DocumentPdf {

// The name as typed with ".pdf" added, unless it already ends so (in any case).
QString withPdfExtension(const QString &file);

// Writes the pages as a PDF/A-1b file with its fonts embedded, all or nothing. Throws FileError
// naming the file when it cannot be written.
void write(const PreparedReport &report, const QString &file);

} // namespace DocumentPdf
