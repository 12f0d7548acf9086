#pragma once

#include "core/editor/ArticlePicker.h"

class TArtikelForm;

// The article browser as the editor's picker: the articles of the rows the dealer selected on
// the page loaded last, in the browser's order.
class BrowserPicker : public ArticlePicker
{
public:
    explicit BrowserPicker(TArtikelForm &browser);

    QList<qlonglong> pickArticles(const QString &typed) override;

private:
    TArtikelForm &m_browser;
};
