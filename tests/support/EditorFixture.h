#pragma once

#include "DealerFixture.h"
#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

using P = PositionGrid;

// Types into a cell of the editor's grid as the dealer does: the editor opens, the text goes in,
// Return.
inline void typeIntoCell(TProjekteEditForm &editor, int row, int column, const QString &text)
{
    PositionsGridView *view = editor.PositionenStringGrid;
    StringGrid &grid = editor.positions();
    const QModelIndex cell = grid.index(grid.modelRow(row), column);
    view->setCurrentIndex(cell);
    view->edit(cell);
    QWidget *input = view->viewport()->focusWidget();
    ASSERT_NE(input, nullptr);
    if (auto *line = qobject_cast<QLineEdit *>(input))
        line->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(input))
        plain->selectAll();
    QTest::keyClicks(input, text);
    QTest::keyClick(input, Qt::Key_Return);
}

// The project editor with its article browser, against the shared demo portal.
class EditorFixture : public DealerFixture
{
protected:
    using Project = PortalSession::Project;
    qlonglong projectWhere(const std::function<bool(const Project &)> &wanted)
    {
        return session.projectWhere(wanted);
    }
    qlonglong freeProject()
    {
        return projectWhere([](const Project &p) { return p.holder.isEmpty() && !p.closed; });
    }
    static qsizetype sent(const char *path) { return requests(QString::fromLatin1(path)).size(); }
    StringGrid &grid() { return editor.positions(); }
    // The positions from row 1 to the first row without a type.
    int positionCount()
    {
        int count = 0;
        while (!grid().cell(P::Typ, count + 1).isEmpty())
            ++count;
        return count;
    }
    // A cell as the portal keeps it: numbers as numbers (an empty one sent as 0), an empty
    // MassArtikel as the portal's "0".
    static QString kept(int column, const QString &cell)
    {
        if (column >= P::Menge)
            return QString::number(numberLocale().toDouble(cell), 'f', 2);
        return column == P::MassArtikel && cell.isEmpty() ? QStringLiteral("0") : cell;
    }
    void typeInto(int row, int column, const QString &text)
    {
        typeIntoCell(editor, row, column, text);
    }

    TArtikelForm browser { portal };
    TProjekteEditForm editor { portal, browser };
};
