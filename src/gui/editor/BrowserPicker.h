#pragma once

#include "core/editor/ArticlePicker.h"

class TArtikelForm;

// The article browser as the editor's picker: the articles of the rows the dealer selected on
// the page loaded last, in the browser's order, or the one article chosen.
class BrowserPicker : public ArticlePicker
{
public:
    explicit BrowserPicker(TArtikelForm &browser);

    QList<qlonglong> pickArticles(const ArticleSearch &search) override;
    qlonglong pickArticle(const ArticleSearch &search) override;

private:
    // Shows the browser in this pick mode with the search preset; whether the dealer chose.
    bool showPicking(int pickMode, const ArticleSearch &search);

    TArtikelForm &m_browser;
};
