#include "gui/editor/BrowserPicker.h"

#include "core/articles/ArticleList.h"
#include "core/common/StringGrid.h"
#include "gui/articles/TArtikelForm.h"

#include <QScopeGuard>

BrowserPicker::BrowserPicker(TArtikelForm &browser)
    : m_browser(browser)
{
}

QList<qlonglong> BrowserPicker::pickArticles(const QString &typed)
{
    m_browser.Picked = false;
    m_browser.PickMode = TArtikelForm::PickForProject;
    const auto done = qScopeGuard([this] { m_browser.PickMode = TArtikelForm::Browse; });
    if (!typed.isEmpty())
        m_browser.presetSearch(typed, QStringLiteral("Artikelnummer/Beschreibung"), 0);
    m_browser.showModally();
    if (!m_browser.Picked)
        return {};
    // The rows of the page loaded last: only they are known to hold what the dealer saw.
    const ArticleList &list = m_browser.articleList();
    const int last = qMin(list.LastRow, m_browser.articleGrid().gridRowCount() - 1);
    QList<qlonglong> ids;
    for (const int row : m_browser.selectedRows()) {
        if (row >= list.FirstRow && row <= last) {
            if (const qlonglong id = list.articleId(row))
                ids.append(id);
        }
    }
    return ids;
}
