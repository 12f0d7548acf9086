// Every kind of cell of the positions grid, the projects list's rows and the master data's
// number caption, drawn with a light and a dark palette: text and background read back from the
// pixels contrast at least 4.5:1.

#include "DarkPalette.h"
#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionsModel.h"
#include "core/mainwindow/ProjectsList.h"
#include "gui/common/CellColours.h"
#include "gui/editor/MasterDataPage.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/mainwindow/ProjectRowDelegate.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

struct Scheme
{
    const char *name;
    QPalette palette;
};

QList<Scheme> schemes()
{
    return { { "hell", QApplication::style()->standardPalette() }, { "dunkel", darkPalette() } };
}

// The background of an area (its most frequent colour) and its text (the pixel that stands out
// from it most); the contrast between them.
double textContrast(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double most = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        most = std::max(most, CellColours::contrast(QColor(background), QColor(it.key())));
    return most;
}

TEST(ReadableColoursTest, EveryKindOfPositionCellReadsInBothSchemes)
{
    PositionsModel grid;
    grid.setGridRowCount(6);
    grid.setFixedRows(1);
    // An article row (description and amounts on the button face, greyed cells with amounts), a
    // text row, a subtotal and a row the portal made.
    grid.setCell(P::Text, 0, QStringLiteral("Bezeichnung"));
    grid.setCell(P::Typ, 1, QStringLiteral("1"));
    grid.setCell(P::Text, 1, QStringLiteral("Funk-Handsender HL"));
    grid.setCell(P::Menge, 1, QStringLiteral("2"));
    grid.setCell(P::EinhPreis, 1, QStringLiteral("81,40"));
    grid.setCell(P::BetragNetto, 1, QStringLiteral("162,80"));
    grid.setCell(P::Typ, 2, QStringLiteral("0"));
    grid.setCell(P::Text, 2, QStringLiteral("Montage bauseits HL"));
    grid.setCell(P::Typ, 3, QStringLiteral("12"));
    grid.setCell(P::BetragNetto, 3, QStringLiteral("162,80"));
    grid.setCell(P::Typ, 4, QStringLiteral("3"));
    grid.setCell(P::Text, 4, QStringLiteral("Rollladen HL"));
    grid.setCell(P::Menge, 4, QStringLiteral("1"));
    struct Cell
    {
        const char *kind;
        int row;
        int column;
    };
    const Cell cells[] = {
        { "Artikel: Bezeichnung", 1, P::Text },
        { "Artikel: Menge", 1, P::Menge },
        { "Artikel: ausgegrauter Betrag", 1, P::EinhPreis },
        { "Artikel: Netto", 1, P::BetragNetto },
        { "Textzeile", 2, P::Text },
        { "Zwischensumme", 3, P::BetragNetto },
        { "ausgewählt", 4, P::Text },
        { "aktuelle Zelle", 4, P::Menge },
    };
    for (const Scheme &scheme : schemes()) {
        QWidget window;
        window.setPalette(scheme.palette);
        auto *view = new PositionsGridView(grid, &window);
        window.resize(1200, 260);
        view->resize(1200, 260);
        for (int column = 0; column < grid.columnCount(); ++column)
            if (!view->isColumnHidden(column))
                view->setColumnWidth(column, 110);
        window.show();
        view->setCurrentIndex(grid.index(grid.modelRow(4), P::Menge));
        view->selectionModel()->select(grid.index(grid.modelRow(4), P::Text),
                                       QItemSelectionModel::Select);
        const QImage image = view->viewport()->grab().toImage();
        for (const Cell &cell : cells) {
            const QRect area = view->visualRect(grid.index(grid.modelRow(cell.row), cell.column))
                                   .adjusted(1, 1, -2, -2);
            EXPECT_GE(textContrast(image, area), 4.5) << scheme.name << ": " << cell.kind;
        }
        // The captions above the columns.
        const QImage captions = view->horizontalHeader()->grab().toImage();
        const int x = view->horizontalHeader()->sectionViewportPosition(P::Text);
        EXPECT_GE(textContrast(captions, QRect(x + 2, 2, 100, captions.height() - 4)), 4.5)
            << scheme.name << ": Spaltenkopf";
    }
}

TEST(ReadableColoursTest, ProjectRowsAndTheNumberCaptionReadInBothSchemes)
{
    StringGrid grid(ProjectsList::kColumns);
    grid.setGridRowCount(3);
    // The portal's colours as Windows values: black on white, and grey on light yellow, which
    // reads too little and gets a darker text.
    const std::pair<const char *, const char *> colours[]
        = { { "0", "16777215" }, { "8421504", "13434879" }, { "0", "16777215" } };
    for (int row = 0; row < 3; ++row) {
        grid.setCell(ProjectsList::ColumnTextColour, row, QString::fromLatin1(colours[row].first));
        grid.setCell(ProjectsList::ColumnBackground, row, QString::fromLatin1(colours[row].second));
        grid.setCell(ProjectsList::ColumnDokument, row, QStringLiteral("Angebot HL"));
    }
    ProjectRowDelegate delegate(grid, nullptr);
    for (const Scheme &scheme : schemes()) {
        for (int row = 0; row < 3; ++row) {
            QStyleOptionViewItem option;
            option.palette = scheme.palette;
            option.rect = QRect(0, 0, 160, 22);
            option.font = QApplication::font();
            if (row == 2)
                option.state |= QStyle::State_Selected;
            QImage image(option.rect.size(), QImage::Format_RGB32);
            image.fill(Qt::magenta);
            {
                QPainter painter(&image);
                delegate.paint(&painter, option, grid.index(row, ProjectsList::ColumnDokument));
            }
            EXPECT_GE(textContrast(image, option.rect), 4.5) << scheme.name << ": Zeile " << row;
        }

        MasterDataPage page;
        page.setPalette(scheme.palette);
        page.resize(900, 600);
        static_cast<QWidget &>(page).show();
        QLabel *number = nullptr;
        for (QLabel *label : page.findChildren<QLabel *>())
            if (label->text() == u"Nummer")
                number = label;
        ASSERT_NE(number, nullptr);
        EXPECT_GE(textContrast(number->grab().toImage(), number->rect()), 4.5)
            << scheme.name << ": Nummer";
    }
}

// The desktop's scheme changed while the grid is open (the platform theme sets a new application
// palette): the next paint takes it, with nothing of the old scheme kept.
TEST(ReadableColoursTest, AChangeOfSchemeWhileOpenIsFollowed)
{
    PositionsModel grid;
    grid.setGridRowCount(2);
    grid.setFixedRows(1);
    grid.setCell(P::Typ, 1, QStringLiteral("1"));
    grid.setCell(P::Text, 1, QStringLiteral("Funk-Handsender"));
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    PositionsGridView view(grid);
    view.resize(900, 120);
    view.show();
    const QModelIndex description = grid.index(grid.modelRow(1), P::Text);
    for (const Scheme &scheme : schemes()) {
        QApplication::setPalette(scheme.palette);
        QCoreApplication::processEvents(); // the change reaches the widgets as a posted event
        const QRect cell = view.visualRect(description);
        const QImage image = view.viewport()->grab().toImage();
        EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.center().y()),
                  scheme.palette.color(QPalette::Button))
            << scheme.name;
        EXPECT_EQ(image.pixelColor(cell.right() + 12, cell.center().y()),
                  scheme.palette.color(QPalette::Base))
            << scheme.name;
    }
}

} // namespace
