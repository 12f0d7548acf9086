#pragma once

#include <QWidget>
#include <memory>

class QGroupBox;
class QTableView;
class StringGrid;

// The editor's page "Adressen": the dealer's delivery addresses; a double click chooses one.
class AddressesPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddressesPage(QWidget *parent = nullptr);
    ~AddressesPage() override;

    QGroupBox *AdressenGroupBox;
    QTableView *AdressenStringGrid;

    StringGrid &addresses() { return *m_grid; }
    // The row last clicked; kept from one opening to the next.
    int AddressRow = 1;
    // Selects the remembered row when the list still has it.
    void showRememberedRow();

Q_SIGNALS:
    void addressChosen(int row);

private:
    std::unique_ptr<StringGrid> m_grid;
};
