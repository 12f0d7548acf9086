#pragma once

#include <QToolBar>

class QComboBox;
class QLabel;
class QSpinBox;
class ReportPreview;

// Page navigation, zoom and printing for a report preview.
class PreviewToolBar : public QToolBar
{
    Q_OBJECT

public:
    PreviewToolBar(ReportPreview &preview, QWidget *parent = nullptr);

    // After the preview got new pages.
    void pagesChanged();

    QAction *printAction;
    QSpinBox *pageSpin;
    QLabel *pageCountLabel;
    QComboBox *zoomCombo;

Q_SIGNALS:
    void printRequested();

private:
    void showPage(int index);
    void showZoom(qreal zoom);
    void zoomChosen(int index);

    ReportPreview &m_preview;
    QList<QAction *> m_navigation;
};
