/*
 * Runs the shared article browser modally and turns what was selected there into article ids. Both
 * kinds of pick go through showPicking, which sets the mode and the search, waits for the window
 * to close and reports Picked; only then is the result read from the browser.
 */
#include "gui/editor/BrowserPicker.h"

#include "core/articles/ArticleList.h"
#include "core/common/StringGrid.h"
#include "gui/articles/TArtikelForm.h"

#include <QScopeGuard>

BrowserPicker::BrowserPicker(TArtikelForm &browser)
    : m_browser(browser)
{
}

bool BrowserPicker::showPicking(int pickMode, const ArticleSearch &search)
{
    // The browser outlives a pick, so a true left from the last one would pass for a choice now.
    m_browser.Picked = false;
    m_browser.PickMode = pickMode;
    // Runs on every way out, so the browser returns to plain browsing; the filter is cleared only
    // if this pick set it.
    const auto done = qScopeGuard([this, &search] {
        m_browser.PickMode = TArtikelForm::Browse;
        if (!search.userFilter.isEmpty())
            m_browser.articleList().UserFilter.clear();
    });
    // A user filter wins: when both are given, the search text is ignored.
    if (!search.userFilter.isEmpty()) {
        m_browser.presetSearch(QString(), QString(), 0);
        m_browser.articleList().UserFilter = search.userFilter;
    } else if (!search.text.isEmpty()) {
        m_browser.presetSearch(search.text, search.field,
                               pickMode == TArtikelForm::PickForProject ? 0 : -1);
    }
    m_browser.showModally();
    return m_browser.Picked;
}

QList<qlonglong> BrowserPicker::pickArticles(const ArticleSearch &search)
{
    if (!showPicking(TArtikelForm::PickForProject, search))
        return {};
    // The rows of the page loaded last: only they are known to hold what the dealer saw.
    const ArticleList &list = m_browser.articleList();
    // LastRow may lie beyond the grid: with LastRow 50 and 31 grid rows, the last usable row is
    // 30.
    const int last = qMin(list.LastRow, m_browser.articleGrid().gridRowCount() - 1);
    QList<qlonglong> ids;
    for (const int row : m_browser.selectedRows()) {
        if (row >= list.FirstRow && row <= last) {
            if (const qlonglong id = list.articleId(row))
                ids.append(id);
        }
    }
    // Can be empty although the dealer chose, when no selected row lies on the page or has an id
    // other than 0.
    return ids;
}

// Returns 0 when the browser was closed without a choice.
qlonglong BrowserPicker::pickArticle(const ArticleSearch &search)
{
    return showPicking(TArtikelForm::PickForMultiEntry, search) ? m_browser.PickedArticleId : 0;
}
