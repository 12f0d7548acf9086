/*
 * Puts a proxy style on a table view that looks up the grid line colour in the widget's palette at
 * each query and passes other hints on.
 */
#include "gui/common/GridLineStyle.h"

#include "gui/common/CellColours.h"

#include <QProxyStyle>
#include <QTableView>

namespace {

class GridLineStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        if (hint == SH_Table_GridLineColor && widget)
            return int(CellColours::gridLines(widget->palette()).rgb());
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

} // namespace

void drawGridLinesInPaletteColours(QTableView &view)
{
    auto *style = new GridLineStyle;
    // QWidget::setStyle does not take ownership; the view as parent deletes the style.
    style->setParent(&view);
    view.setStyle(style);
}
