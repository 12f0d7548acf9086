#pragma once

#include "core/connection/DownloadProgress.h"
#include "core/mainwindow/VersionFile.h"

#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

class CoverGrid;
class DocumentLibrary;
class Prompts;
class ProjectsList;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class StringGrid;
class TDatenModul;
class TDatenModul3;
class TLoginForm;

// The main window: news, catalogues, brochures, articles, projects, settings and help on tabs,
// with the download progress bar below. Showing it runs the start sequence behind the login.
class TMainForm : public QMainWindow, public DownloadProgress
{
    Q_OBJECT

public:
    static constexpr int kTabNeuigkeiten = 0;
    static constexpr int kTabKataloge = 1;
    static constexpr int kTabProspekte = 2;
    static constexpr int kTabArtikel = 3;
    static constexpr int kTabProjekte = 4;
    static constexpr int kTabEinstellungen = 5;
    static constexpr int kTabHilfe = 6;

    TMainForm(TDatenModul &datenModul, TDatenModul3 &datenModul3, Prompts &prompts,
              TLoginForm &loginForm);
    ~TMainForm() override;

    QTabWidget *PageControl1;
    QPlainTextEdit *NeuigkeitenMemo;
    QComboBox *HerstellerComboBox2;
    CoverGrid *KatalogDrawGrid;
    QComboBox *HerstellerComboBox;
    CoverGrid *ProspektDrawGrid;
    QGroupBox *ProjekteGroupBox;
    QPushButton *ProjekteErstellenBitBtn;
    QPushButton *ProjekteLoeschenBitBtn;
    QPushButton *ResetBitBtn;
    QTableView *ProjekteStringGrid;
    QLineEdit *SachbearbeiterEdit;
    QComboBox *LieferartComboBox;
    QListWidget *BuchCheckListBox;
    QPushButton *UpdateButton;
    QPushButton *DeleteCacheButton;
    QPushButton *ProjekteFreigebenButton;
    QPlainTextEdit *HilfeMemo;
    QProgressBar *DownloadProgressBar;
    QTimer *LoginTimer;
    QTimer *UpdateTimerProjekte;
    QTimer *UpdateTimer1;

    bool LoginOk = false;
    QString CurrentSeries = QStringLiteral("_ENJOY");
    int SelectedCoverCol = 0;
    int SelectedCoverRow = 0;

    StringGrid &projectsGrid() { return *m_projectsGrid; }
    ProjectsList &projectsList() { return *m_projectsList; }

    // The download client reports here.
    void downloadBegins(qint64 expectedBytes) override;
    void downloadAdvances(qint64 receivedBytes) override;
    void downloadEnds() override;

    // The projects list window that is visible now.
    void LoadProjectsPage(bool force);
    // The grid's height in rows, the header row included.
    int visibleProjectRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createNewsTab();
    QWidget *createCoverTab(const DocumentKind &kind, QComboBox *&comboBox, CoverGrid *&grid);
    QWidget *createProjectsTab();
    QWidget *createSettingsTab();
    QWidget *createHelpTab();

    void LoginTimerTimer();
    void startSequence();
    void UpdateTimer1Timer();
    void PageControl1Change(int index);
    void FormResize();
    void fillSeriesCheckList(const VersionFile &versionFile);
    void fillManufacturerLists(const VersionFile &versionFile);

    void UpdateTimerProjekteTimer();
    void ResetBitBtnClick();
    void ProjekteLoeschenBitBtnClick();
    void ProjekteFreigebenButtonClick();
    void saveProjectColumnWidths();
    void restoreProjectColumnWidths();

    void SachbearbeiterEditExit();
    void LieferartComboBoxChange(int index);
    void BuchCheckListBoxClickCheck(QListWidgetItem *item);
    void BuchCheckListBoxExit();
    void DeleteCacheButtonClick();
    void UpdateButtonClick();

    void HerstellerComboBoxChange();
    void HerstellerComboBox2Change(int index);
    void coverSelected(int row, int column);
    void openCover(const DocumentKind &kind);
    void loadCovers(const QString &code);

    // Runs a handler with the general error display.
    void guarded(const std::function<void()> &handler);
    // Waits without blocking the windows.
    void pause(int milliseconds);

    TDatenModul &m_datenModul;
    TDatenModul3 &m_datenModul3;
    Prompts &m_prompts;
    TLoginForm &m_loginForm;
    std::unique_ptr<StringGrid> m_projectsGrid;
    std::unique_ptr<ProjectsList> m_projectsList;
    std::unique_ptr<DocumentLibrary> m_documents;
    bool m_startSequenceRan = false;
    bool m_fillingSettings = false;
    bool m_loadingProjects = false;
};
