/*
 * Paints a prepared report through QPdfWriter into a QSaveFile, so that an existing file of that
 * name stays until the new one is committed.
 */
#include "core/documents/DocumentPdf.h"

#include "core/documents/ReportPainter.h"
#include "core/settings/AtomicFile.h"

#include <QPdfWriter>
#include <QSaveFile>

QString DocumentPdf::withPdfExtension(const QString &file)
{
    return file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
        ? file
        : file + QStringLiteral(".pdf");
}

void DocumentPdf::write(const PreparedReport &report, const QString &file)
{
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly))
        throwWriteError(file, output.errorString());
    {
        // The block destroys the writer before the commit: it writes into the output, which must
        // be complete by then.
        QPdfWriter writer(&output);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setCreator(QStringLiteral("Quendra Tellaro"));
        writer.setTitle(QStringLiteral("Quendra Tellaro"));
        writer.setResolution(600);
        ReportPainter::print(report, writer);
    }
    commitWhole(output, file);
}
