/*
 * Remembers which cover was clicked last and reports a double-clicked one by its number; both
 * clicks go through the same lambda.
 */
#include "gui/mainwindow/DocumentsPage.h"

#include "gui/mainwindow/CoverGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DocumentsPage::DocumentsPage(QWidget *parent)
    : QWidget(parent)
    , HerstellerComboBox(new QComboBox(this))
    , DrawGrid(new CoverGrid(this))
{
    auto *top = new QHBoxLayout;
    auto *manufacturer = new QLabel(QStringLiteral("Hersteller :"), this);
    manufacturer->setBuddy(HerstellerComboBox);
    top->addWidget(manufacturer);
    top->addWidget(HerstellerComboBox, 1);
    top->setContentsMargins(8, 8, 20, 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 0);
    layout->addLayout(top);
    layout->addWidget(DrawGrid, 1);

    // activated comes only from the user's choice, so setting the index from code does not emit
    // manufacturerChosen.
    connect(HerstellerComboBox, &QComboBox::activated, this, &DocumentsPage::manufacturerChosen);
    const auto select = [this](int row, int column) {
        SelectedCoverCol = column;
        SelectedCoverRow = row;
    };
    connect(DrawGrid, &QTableWidget::cellClicked, this, select);
    connect(DrawGrid, &QTableWidget::cellDoubleClicked, this, [this, select](int row, int column) {
        // Has to come first, as selectedDocument() reads the stored cell.
        select(row, column);
        Q_EMIT documentOpened(selectedDocument());
    });
}

int DocumentsPage::selectedDocument() const
{
    // Column 3 in row 2 gives 3 + 5 * 2 + 1 = 14; the first cover is 1.
    return SelectedCoverCol + CoverGrid::kColumns * SelectedCoverRow + 1;
}
