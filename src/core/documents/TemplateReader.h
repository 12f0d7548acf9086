#pragma once

#include "core/documents/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Reads document templates (.fr3): the pages, bands and objects the renderer draws. Scripts and
// events in a template are never run; elements we do not draw are skipped and listed in the
// template's warnings.
namespace TemplateReader {

// The largest template taken, from the portal or placed by hand.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Throws QuendraError naming the file and why it cannot be read.
ReportTemplate readFile(const QString &file);
// fileName names the template in messages.
ReportTemplate read(const QByteArray &bytes, const QString &fileName);

} // namespace TemplateReader
