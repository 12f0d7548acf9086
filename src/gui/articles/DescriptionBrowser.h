#pragma once

#include <QTextBrowser>

class Prompts;

// Shows an article's long description from its file in the cache. It loads nothing but that
// file, so the portal's HTML can neither reach the network nor read other local files; a link
// to a web page opens in the desktop's browser.
class DescriptionBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    DescriptionBrowser(Prompts &prompts, QWidget *parent = nullptr);

    void showFile(const QString &path);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    Prompts &m_prompts;
    QUrl m_file;
};
