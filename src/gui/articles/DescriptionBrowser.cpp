/*
 * Displays one local HTML file and filters all else the document asks for. Every resource request
 * passes through loadResource(), which compares it with m_file, so showFile() must set that member
 * before it calls setSource().
 */
#include "gui/articles/DescriptionBrowser.h"

#include "core/common/Prompts.h"

DescriptionBrowser::DescriptionBrowser(Prompts &prompts, QWidget *parent)
    : QTextBrowser(parent)
    , m_prompts(prompts)
{
    // Stops the browser from following links itself; anchorClicked is still emitted, and links
    // with schemes other than http and https do nothing.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        if (link.scheme() == QStringLiteral("http") || link.scheme() == QStringLiteral("https"))
            m_prompts.openLink(link);
    });
}

void DescriptionBrowser::showFile(const QString &path)
{
    m_file = QUrl::fromLocalFile(path);
    // The same file again: its new contents are read, not the ones shown last.
    clearHistory();
    setSource(QUrl());
    setSource(m_file, QTextDocument::HtmlResource);
}

QVariant DescriptionBrowser::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::HtmlResource && name == m_file)
        return QTextBrowser::loadResource(type, name);
    // Images, style sheets and other files get an empty result, so they are simply missing from
    // the display.
    return {};
}
