#pragma once

#include "core/mainwindow/VersionFile.h"

#include <QImage>
#include <QList>
#include <QString>

class Portal;
class QByteArray;
class Prompts;
class TDatenModul;

// The largest cover picture taken: a JPEG for a grid cell.
inline constexpr qint64 kMaxCoverBytes = 16 * 1024 * 1024;

// Saves a downloaded cover picture; throws RequestError naming the path when it is no JPEG.
void saveCover(const QByteArray &bytes, const QString &path, const QString &file);

// The catalogues and brochures of the series: covers loaded from the cache, documents opened
// from the cache or downloaded first when missing or outdated.
class DocumentLibrary
{
public:
    explicit DocumentLibrary(Portal &portal);

    // The cover pictures of a series, slot k - 1 for document k, up to the first missing file.
    // Throws QuendraError for a cover file that is no picture.
    QList<QImage> loadCovers(const DocumentKind &kind, const QString &seriesCode) const;
    // The cached copy of a document is to be fetched again at its next opening; it stays usable
    // until its replacement has arrived. versionFile: the document's local version file.
    static void markStale(const QString &versionFile);
    // Rows a cover grid of five columns needs for that many covers.
    static int rowsForCovers(int covers) { return (covers + 1 + 4) / 5; }

    // Opens document k of the series with the desktop's viewer, downloading it first when the
    // cache lacks it or holds an older version. Throws RequestError when a download fails.
    void openDocument(const DocumentKind &kind, const QString &seriesCode, int k);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
