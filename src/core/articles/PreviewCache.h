#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

class Portal;

// The small previews of an article's product pictures. A preview is fetched once per picture
// while the same article is shown, when the program is idle, never from inside the painting that
// asked for it; kept by the picture, so a list shown again in another order draws each preview
// in its own row.
class PreviewCache : public QObject
{
    Q_OBJECT

public:
    // Far above a preview's size.
    static constexpr qint64 kMaxPreviewBytes = 4 * 1024 * 1024;

    // context: the view that shows the previews; fetching waits while a modal window stands
    // above it.
    PreviewCache(Portal &portal, QObject *context);

    // The preview when it has arrived; a null image otherwise, after asking for it once. row:
    // the grid row that shows it, which previewArrived names.
    QImage preview(int row, qlonglong pictureId, const QString &fileName);
    // Another article: every preview is forgotten, and what is still on its way is dropped.
    void clear();

Q_SIGNALS:
    void previewArrived(int row);

private:
    void fetch(int row, qlonglong pictureId, const QString &fileName);

    Portal &m_portal;
    QObject *m_context;
    QHash<qlonglong, QImage> m_previews; // by picture
    QSet<qlonglong> m_asked;
    int m_generation = 0;
};
