#pragma once

#include "core/connection/DownloadProgress.h"
#include "core/mainwindow/VersionFile.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class ActionRunner;
class DocumentLibrary;
class DocumentsPage;
class Prompts;
class ProjectsPage;
class QProgressBar;
class QTabWidget;
class QTimer;
class SettingsPage;
class TArtikelForm;
class TProjekteEditForm;
class TProjekteErstellenForm;
class TDatenModul;
class Portal;
class TextPage;
class TLoginForm;

// The main window: news, catalogues, brochures, articles, projects, settings and help on tabs,
// with the download progress bar below. Showing it runs the start sequence behind the login;
// the data update and the series shown on the catalogue and brochure tabs are kept here, the
// rest belongs to the tab pages.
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

    TMainForm(Portal &portal, TLoginForm &loginForm);
    ~TMainForm() override;

    QTabWidget *PageControl1;
    TextPage *NeuigkeitenPage;
    DocumentsPage *KatalogePage;
    DocumentsPage *ProspektePage;
    ProjectsPage *ProjektePage;
    SettingsPage *EinstellungenPage;
    TextPage *HilfePage;
    QProgressBar *DownloadProgressBar;
    QTimer *LoginTimer;
    QTimer *UpdateTimerProjekte;
    QTimer *UpdateTimer1;

    // The article browser, one for the whole run; the "Artikel" tab opens it in browse mode.
    TArtikelForm &articleForm();
    // The project editor, one for the whole run.
    TProjekteEditForm &editorForm();
    // The dialog "Projekt erstellen".
    TProjekteErstellenForm &createForm();

    bool LoginOk = false;
    QString CurrentSeries = QStringLiteral("_ENJOY");

    // The download client reports here.
    void downloadBegins(qint64 expectedBytes) override;
    void downloadAdvances(qint64 receivedBytes) override;
    void downloadEnds() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LoginTimerTimer();
    void startSequence();
    void UpdateTimer1Timer();
    void UpdateTimerProjekteTimer();
    void PageControl1Change(int index);
    void FormResize();
    void fillManufacturerLists(const VersionFile &versionFile);

    void UpdateButtonClick();

    // The manufacturer lists and covers as the version file in place has them.
    void showLibrary();
    void HerstellerComboBoxChange();
    void manufacturerChosen(int index);
    void openDocument(const DocumentKind &kind, int number);
    void loadCovers(const QString &code);

    // Runs a handler with the general error display.

    Portal &m_portal;

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    ActionRunner *m_runner;
    TLoginForm &m_loginForm;
    TArtikelForm *m_articleForm = nullptr;
    TProjekteEditForm *m_editorForm = nullptr;
    TProjekteErstellenForm *m_createForm = nullptr;
    std::unique_ptr<DocumentLibrary> m_documents;
    bool m_startSequenceRan = false;
};
