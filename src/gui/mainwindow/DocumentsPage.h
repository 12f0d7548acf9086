#pragma once

#include <QWidget>

class CoverGrid;
class QComboBox;

// The tab "Kataloge" or "Prospekte": a manufacturer list above the cover pictures of the chosen
// series. Choosing a manufacturer and opening a document are left to the main window, which
// keeps the two tabs on the same series.
class DocumentsPage : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentsPage(QWidget *parent = nullptr);

    QComboBox *HerstellerComboBox;
    CoverGrid *DrawGrid;

    int SelectedCoverCol = 0;
    int SelectedCoverRow = 0;
    // The number of the selected document, counted from 1 as the version file counts them.
    int selectedDocument() const;

Q_SIGNALS:
    void manufacturerChosen(int index);
    void documentOpened(int number);
};
