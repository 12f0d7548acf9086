/*
 * Keeps decoded preview images by picture and fetches missing ones outside painting. A first
 * request passes through a zero timer and then the idle queue to the download, whose result is
 * stored and announced by a signal. A generation number shared by these steps lets clear() cancel
 * whatever is still under way.
 */
#include "core/articles/PreviewCache.h"

#include "core/articles/ArticleFiles.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/connection/RequestActivity.h"
#include "core/settings/TDatenModul.h"

#include <QTimer>

PreviewCache::PreviewCache(Portal &portal, QObject *context)
    : QObject(context)
    , m_portal(portal)
    , m_context(context)
{
}

QImage PreviewCache::preview(int row, qlonglong pictureId, const QString &fileName)
{
    if (const auto found = m_previews.constFind(pictureId); found != m_previews.cend())
        return *found;
    if (!m_asked.contains(pictureId)) {
        // Marked when asked, not when received: a failed or unreadable preview stays marked, so
        // repaints do not request it again until clear().
        m_asked.insert(pictureId);
        const int generation = m_generation;
        // Out of the painting first, then when the program is idle.
        QTimer::singleShot(0, this, [this, row, pictureId, fileName, generation] {
            RequestActivity::instance().runWhenIdle(m_context, [=, this] {
                if (generation == m_generation)
                    fetch(row, pictureId, fileName);
            });
        });
    }
    return {};
}

void PreviewCache::clear()
{
    m_previews.clear();
    m_asked.clear();
    ++m_generation;
}

void PreviewCache::fetch(int row, qlonglong pictureId, const QString &fileName)
{
    // Compared again after the download, so a picture asked for before a clear() made meanwhile is
    // not stored.
    const int generation = m_generation;
    const HttpAttempt attempt = m_portal.downloadClient().get(
        m_portal.fileUrl(ArticleFiles::previewPath(pictureId, fileName)), kMaxPreviewBytes);
    // A preview that does not come leaves its cell blank; it only decorates the list.
    if (!attempt.succeeded() || generation != m_generation)
        return;
    const QImage image = QImage::fromData(attempt.body);
    if (image.isNull())
        return;
    m_previews.insert(pictureId, image);
    Q_EMIT previewArrived(row);
}
