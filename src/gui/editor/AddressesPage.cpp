/*
 * Shows addresses in a single table backed by a StringGrid that the page owns and hands out
 * through addresses(). Clicks and the remembered selection share AddressRow, which holds a row
 * number of the grid, not of the view: a click converts it with gridRow, and showRememberedRow
 * converts it back with modelRow. A double click emits addressChosen with that same stored number.
 */
#include "gui/editor/AddressesPage.h"

#include "core/common/StringGrid.h"
#include "core/editor/DeliveryAddresses.h"
#include "gui/common/ColumnWidths.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

AddressesPage::AddressesPage(QWidget *parent)
    : QWidget(parent)
    , AdressenGroupBox(new QGroupBox(QStringLiteral("Adressen"), this))
    , AdressenStringGrid(new QTableView(AdressenGroupBox))
    , m_grid(std::make_unique<StringGrid>(DeliveryAddresses::kColumns))
{
    // The model has to be set before a column is hidden, because the header has no columns without
    // it. The view does not take ownership of the grid.
    AdressenStringGrid->setModel(m_grid.get());
    AdressenStringGrid->setAccessibleName(QStringLiteral("Adressen"));
    keepCaptionsWhole(*AdressenStringGrid, 1);
    AdressenStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdressenStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AdressenStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdressenStringGrid->verticalHeader()->hide();
    AdressenStringGrid->verticalHeader()->setDefaultSectionSize(
        qMax(16, fontMetrics().height() + 4));
    QFont bold = AdressenStringGrid->horizontalHeader()->font();
    bold.setBold(true);
    AdressenStringGrid->horizontalHeader()->setFont(bold);
    // The hidden column stays in the grid, so the id of a chosen row can still be read there.
    AdressenStringGrid->setColumnHidden(DeliveryAddresses::ColumnId, true);
    AdressenStringGrid->horizontalHeader()->setStretchLastSection(true);
    connect(AdressenStringGrid, &QTableView::clicked, this,
            [this](const QModelIndex &index) { AddressRow = m_grid->gridRow(index.row()); });
    // Qt emits clicked for the first click of a double click, so AddressRow is already up to date
    // here.
    connect(AdressenStringGrid, &QTableView::doubleClicked, this,
            [this] { Q_EMIT addressChosen(AddressRow); });

    auto *inner = new QVBoxLayout(AdressenGroupBox);
    inner->addWidget(AdressenStringGrid);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 10, 10);
    layout->addWidget(AdressenGroupBox);
}

// Defined here, where StringGrid is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
AddressesPage::~AddressesPage() = default;

// With one fixed row and four grid rows, 1 to 3 can be selected; a remembered 5 clears the
// selection but stays in AddressRow for a longer list.
void AddressesPage::showRememberedRow()
{
    // A row beyond a shorter list selects nothing.
    if (AddressRow >= m_grid->fixedRows() && AddressRow < m_grid->gridRowCount())
        AdressenStringGrid->selectRow(m_grid->modelRow(AddressRow));
    else
        AdressenStringGrid->clearSelection();
}
