/*
 * Builds the tabbed window, joins the pages' signals to the forms and the portal, and holds the
 * state they share: the login result and the current series code. The first show starts a timer
 * that leads through the login to the filling of the pages and, if the start decision asks for it,
 * on to the data update. Handlers go through m_runner, where run() may hold them back and runNow()
 * carries on with a step already begun. A manufacturer chosen on either document tab ends in
 * HerstellerComboBoxChange, which stores the choice and reloads the covers only when the series
 * code differs from CurrentSeries.
 */
#include "gui/mainwindow/TMainForm.h"

#include "core/answers/Errors.h"
#include "core/common/Prompts.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/mainwindow/DataUpdate.h"
#include "core/mainwindow/DocumentLibrary.h"
#include "core/mainwindow/StartSequence.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/common/ActionRunner.h"
#include "gui/common/TLoginForm.h"
#include "gui/editor/TProjekteEditForm.h"
#include "gui/mainwindow/CoverGrid.h"
#include "gui/mainwindow/DocumentsPage.h"
#include "gui/mainwindow/MainWindowFonts.h"
#include "gui/mainwindow/ProjectsPage.h"
#include "gui/mainwindow/SettingsPage.h"
#include "gui/mainwindow/TProjekteErstellenForm.h"
#include "gui/mainwindow/TextPage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Quendra - Tellaro - V1.02");

} // namespace

// The pages get the parameter portal, not m_portal: members are initialised in the order of their
// declaration, and the pages are declared before m_portal. For the same reason m_prompts has to
// stay declared before m_runner, which takes it.
TMainForm::TMainForm(Portal &portal, TLoginForm &loginForm)
    : PageControl1(new QTabWidget(this))
    , NeuigkeitenPage(new TextPage(this))
    , KatalogePage(new DocumentsPage(this))
    , ProspektePage(new DocumentsPage(this))
    , ProjektePage(new ProjectsPage(portal, this))
    , EinstellungenPage(new SettingsPage(portal, this))
    , HilfePage(new TextPage(this))
    , DownloadProgressBar(new QProgressBar(this))
    , LoginTimer(new QTimer(this))
    , UpdateTimerProjekte(new QTimer(this))
    , UpdateTimer1(new QTimer(this))
    , m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_runner(new ActionRunner(this, m_prompts))
    , m_loginForm(loginForm)
    , m_documents(std::make_unique<DocumentLibrary>(portal))
{
    // Registers the compiled-in resources, which Qt does not do by itself when they are linked
    // from a static library. It has to come before the help text is opened by its ":/" path.
    Q_INIT_RESOURCE(mainwindow);
    setWindowTitle(kCaption);
    setFont(tahoma(8));
    PageControl1->setDocumentMode(true);
    // Names a screen reader says for what has no caption of its own.
    PageControl1->setAccessibleName(QStringLiteral("Bereiche"));
    NeuigkeitenPage->Memo->setAccessibleName(QStringLiteral("Neuigkeiten"));
    HilfePage->Memo->setAccessibleName(QStringLiteral("Hilfe"));
    KatalogePage->DrawGrid->setAccessibleName(QStringLiteral("Kataloge"));
    ProspektePage->DrawGrid->setAccessibleName(QStringLiteral("Prospekte"));
    PageControl1->setUsesScrollButtons(false);
    // The order of these calls has to match the kTab constants, which are plain tab indexes:
    // "Artikel" is added fourth and so gets index 3, kTabArtikel.
    PageControl1->addTab(NeuigkeitenPage, QStringLiteral("Neuigkeiten"));
    PageControl1->addTab(KatalogePage, QStringLiteral("Kataloge"));
    PageControl1->addTab(ProspektePage, QStringLiteral("Prospekte"));
    // An empty page is enough, because choosing this tab switches back to the news at once.
    PageControl1->addTab(new QWidget(this), QStringLiteral("Artikel"));
    PageControl1->addTab(ProjektePage, QStringLiteral("Projekte"));
    PageControl1->addTab(EinstellungenPage, QStringLiteral("Einstellungen"));
    PageControl1->addTab(HilfePage, QStringLiteral("Hilfe"));
    QFile help(QStringLiteral(":/mainwindow/Hilfe.txt"));
    // If the text cannot be opened, the help page stays empty and the window is still built.
    if (help.open(QIODevice::ReadOnly))
        HilfePage->Memo->setPlainText(QString::fromUtf8(help.readAll()));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1, 1);
    auto *progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(5, 4, 5, 6);
    progressRow->addWidget(DownloadProgressBar);
    layout->addLayout(progressRow);
    setCentralWidget(central);
    DownloadProgressBar->setTextVisible(false);
    DownloadProgressBar->setValue(0);

    LoginTimer->setInterval(100);
    UpdateTimerProjekte->setInterval(2);
    UpdateTimer1->setInterval(1000);
    // One start() gives one timeout, so a handler that the runner holds back is not queued again
    // by its own timer.
    for (QTimer *timer : { LoginTimer, UpdateTimerProjekte, UpdateTimer1 })
        timer->setSingleShot(true);
    // A timer that fires while a request is under way or a modal window is open waits for both.
    const auto whenIdle = [this](void (TMainForm::*handler)()) {
        // Both lambdas copy the member pointer, since the parameter of whenIdle is gone by the
        // time a timer fires.
        return [this, handler] { m_runner->run([this, handler] { (this->*handler)(); }); };
    };
    connect(LoginTimer, &QTimer::timeout, this, whenIdle(&TMainForm::LoginTimerTimer));
    connect(UpdateTimerProjekte, &QTimer::timeout, this,
            whenIdle(&TMainForm::UpdateTimerProjekteTimer));
    connect(UpdateTimer1, &QTimer::timeout, this, whenIdle(&TMainForm::UpdateTimer1Timer));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);

    for (DocumentsPage *page : { KatalogePage, ProspektePage })
        connect(page, &DocumentsPage::manufacturerChosen, this, &TMainForm::manufacturerChosen);
    connect(KatalogePage, &DocumentsPage::documentOpened, this,
            [this](int number) { openDocument(kKatalog, number); });
    connect(ProspektePage, &DocumentsPage::documentOpened, this,
            [this](int number) { openDocument(kProspekt, number); });
    connect(EinstellungenPage, &SettingsPage::updateRequested, this,
            [this] { m_runner->run([this] { UpdateButtonClick(); }); });
    connect(EinstellungenPage, &SettingsPage::programEndRequested, this, &QWidget::close);
    connect(ProjektePage, &ProjectsPage::projectOpened, this, [this](qlonglong id) {
        m_runner->run([this, id] {
            editorForm().openProject(id, TProjekteEditForm::FromList);
            ProjektePage->LoadProjectsPage(true); // what the editor changed shows
        });
    });
    connect(ProjektePage, &ProjectsPage::projectCopyRequested, this,
            [this](qlonglong id, ProjectCopy::Kind kind) {
                m_runner->run([this, id, kind] {
                    editorForm().openCopy(id, kind);
                    ProjektePage->LoadProjectsPage(true);
                });
            });
    // The result of exec() is not looked at, so the list is reloaded after "Abbrechen" as well as
    // after OK.
    connect(ProjektePage, &ProjectsPage::projectCreationRequested, this, [this] {
        createForm().exec();
        m_runner->runNow([this] { ProjektePage->LoadProjectsPage(true); });
    });
    m_portal.downloadClient().setProgress(this);
}

// Takes back the plain pointer given to the download client, which would otherwise report to a
// destroyed window. The destructor also has to be defined here, where DocumentLibrary is a
// complete type that its unique_ptr can delete.
TMainForm::~TMainForm()
{
    m_portal.downloadClient().setProgress(nullptr);
}

// --- Start sequence -----------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_startSequenceRan) {
        // A show event comes again when the window is hidden and shown or restored from the task
        // bar; the flag keeps the login from starting a second time.
        m_startSequenceRan = true;
        LoginTimer->start();
    }
    FormResize();
}

void TMainForm::LoginTimerTimer()
{
    m_runner->runNow([this] { startSequence(); });
}

// Login, filling of the pages and the decision about an update, in that order. After a failed
// login the window closes with LoginOk already false, which closeEvent relies on. Local data that
// is out of date still gives the series check list and the news, but the manufacturer lists stay
// empty until the update has run.
void TMainForm::startSequence()
{
    PageControl1->setCurrentIndex(kTabNeuigkeiten);
    LoginTimer->stop();
    m_loginForm.exec();
    LoginOk = m_loginForm.LoginSucceeded;
    if (!LoginOk) {
        close();
        return;
    }
    setWindowTitle(windowTitle() + QStringLiteral(" - Server : ") + m_datenModul.Webroot);

    EinstellungenPage->fillFromSettings();
    ProjektePage->loadOnFirstPaint();
    UpdateTimerProjekte->start();
    ProjektePage->restoreColumnWidths();

    StartSequence start(m_portal);
    const StartSequence::Decision decision = start.afterLogin();
    if (decision.haveLocalData) {
        // Dereferencing SoftwareIni() relies on haveLocalData.
        const VersionFile versionFile(*m_datenModul.SoftwareIni());
        EinstellungenPage->fillSeriesCheckList(versionFile);
        if (!decision.needsUpdate) {
            IniFile &settings = m_datenModul.UserIni();
            // The stored row counts have to be set before HerstellerComboBoxChange below, because
            // loadCovers replaces them when a series has fewer than kMaxDocuments covers.
            KatalogePage->DrawGrid->setRowCount(settings.read(UserSettings::KatalogReihen));
            ProspektePage->DrawGrid->setRowCount(settings.read(UserSettings::ProspektReihen));
            fillManufacturerLists(versionFile);
        }
        NeuigkeitenPage->Memo->setPlainText(start.news());
        // Set so that the comparison in HerstellerComboBoxChange sees a change and loads the
        // covers.
        CurrentSeries = QStringLiteral("_");
        HerstellerComboBoxChange();
    }
    if (decision.needsUpdate)
        UpdateTimer1->start();
}

// Both lists get the same titles in the same order, so one index means the same series on both
// tabs; manufacturerChosen and HerstellerComboBoxChange depend on that. Only series enabled in the
// settings are listed.
void TMainForm::fillManufacturerLists(const VersionFile &versionFile)
{
    QComboBox *lists[] = { ProspektePage->HerstellerComboBox, KatalogePage->HerstellerComboBox };
    const QStringList titles = versionFile.shownSeriesTitles([this](const QString &name) {
        return m_datenModul.UserIni().read(UserSettings::seriesEnabled(name));
    });
    for (QComboBox *list : lists) {
        list->clear();
        list->addItems(titles);
        // With no enabled series the list is empty and -1 stands for no selection.
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
}

void TMainForm::UpdateTimer1Timer()
{
    UpdateTimer1->stop();
    m_runner->runNow([this] { UpdateButtonClick(); });
}

void TMainForm::UpdateTimerProjekteTimer()
{
    UpdateTimerProjekte->stop();
    m_runner->runNow([this] { ProjektePage->LoadProjectsPage(true); });
}

void TMainForm::PageControl1Change(int index)
{
    if (index != kTabArtikel)
        return;
    // The tab only opens the article window; the news stay behind it.
    PageControl1->setCurrentIndex(kTabNeuigkeiten);
    // Opened from the event loop, so that the tab change is finished before the modal window comes
    // up. Switching to the news calls this method again with index 0, which the check at the top
    // turns away.
    QTimer::singleShot(0, this, [this] { articleForm().showModally(); });
}

// Creates the editor at the first call and returns the same one afterwards; this window owns it as
// its parent. The article window is created along with it if it does not exist yet, since the
// editor takes a reference to it.
TProjekteEditForm &TMainForm::editorForm()
{
    if (!m_editorForm) {
        m_editorForm = new TProjekteEditForm(m_portal, articleForm(), this);
        // The new project is in the list behind the editor that opens it.
        connect(m_editorForm, &TProjekteEditForm::projectCreated, this,
                [this] { ProjektePage->LoadProjectsPage(true); });
    }
    return *m_editorForm;
}

TProjekteErstellenForm &TMainForm::createForm()
{
    if (!m_createForm)
        m_createForm = new TProjekteErstellenForm(
            m_portal,
            [this](qlonglong id, bool foundInList) {
                // Runs while the creation dialog is still open, as that calls back before it
                // accepts.
                editorForm().openProject(
                    id, foundInList ? TProjekteEditForm::FromList : TProjekteEditForm::JustCreated);
            },
            this);
    return *m_createForm;
}

TArtikelForm &TMainForm::articleForm()
{
    if (!m_articleForm)
        m_articleForm = new TArtikelForm(m_portal, this);
    return *m_articleForm;
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

// A cover cell is the tab area's width divided by 5.2, and one and a half times as high, so
// that five covers fit side by side in the proportion 2 : 3 at any window size.
void TMainForm::FormResize()
{
    // A tab area 1000 wide gives 192.3, so cells of 192 x 288; five of them take 960 and leave 40
    // over. Both values are cut, not rounded, so the five do not outgrow the width.
    const double width = PageControl1->width() / 5.2;
    for (DocumentsPage *page : { KatalogePage, ProspektePage })
        page->DrawGrid->setCellSize(int(width), int(width * 1.5));
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Without a login the widths were never restored; saving them would lose the dealer's.
    if (LoginOk)
        m_runner->runNow([this] { ProjektePage->saveColumnWidths(); });
    QMainWindow::closeEvent(event);
}

// --- Data update ----------------------------------------------------------------------------

void TMainForm::UpdateButtonClick()
{
    // The settings button and UpdateTimer1 both lead here, so the update at the start asks too.
    // After a refusal the button and the current tab are left as they were.
    if (!m_prompts.question(
            QStringLiteral("Update"),
            QStringLiteral(
                "Eine  Aktualisierung des Datenbestandes wird benötigt. Möchten Sie diesen nun "
                "aus dem Internet herunterladen ?")))
        return;
    QPushButton *button = EinstellungenPage->UpdateButton;
    button->setEnabled(false);
    // Runs on each way out from here on, including the rethrow below, so the button cannot stay
    // disabled.
    const auto enable = qScopeGuard([this, button] {
        button->setEnabled(true);
        PageControl1->setCurrentIndex(kTabNeuigkeiten);
    });

    DataUpdate update(m_portal);
    DataUpdate::Result result;
    try {
        result = update.run();
    } catch (const AnswerError &error) {
        // Returning here skips recordVersion, and the lists and covers stay as they are.
        m_prompts.message(QStringLiteral("Update"), DataUpdate::failedMessage(error.message()));
        return;
    } catch (const QuendraError &) {
        // Given up halfway: the lists follow the version file that is in place now.
        m_runner->runNow([this] { showLibrary(); });
        // Passes the error on to the runner, through which both callers start this method.
        throw;
    }
    showLibrary();
    // Without newly loaded news the text shown so far stays.
    if (result.newsLoaded)
        NeuigkeitenPage->Memo->setPlainText(result.news);

    // Last, once everything before it succeeded: an update cut short runs again at the next start.
    if (result.failures.isEmpty())
        update.recordVersion();
    m_prompts.message(QStringLiteral("Update"), result.message());
}

// --- Catalogues and brochures ---------------------------------------------------------------

void TMainForm::showLibrary()
{
    fillManufacturerLists(VersionFile(*m_datenModul.SoftwareIni()));
    // An update may bring other covers for the same series, so they have to be loaded even if the
    // selected code is unchanged.
    CurrentSeries = QStringLiteral("_");
    HerstellerComboBoxChange();
}

void TMainForm::manufacturerChosen(int index)
{
    // Both tabs show the same series.
    KatalogePage->HerstellerComboBox->setCurrentIndex(index);
    // This list is the one HerstellerComboBoxChange reads, so it has to be set before that call.
    ProspektePage->HerstellerComboBox->setCurrentIndex(index);
    m_runner->runNow([this] { HerstellerComboBoxChange(); });
}

void TMainForm::HerstellerComboBoxChange()
{
    QComboBox *list = ProspektePage->HerstellerComboBox;
    KatalogePage->HerstellerComboBox->setCurrentIndex(list->currentIndex());
    // Without a version file there are no series to look up, and the stored choice is left alone.
    if (!m_datenModul.SoftwareIni())
        return;
    const VersionFile versionFile(*m_datenModul.SoftwareIni());
    // The title is looked up because the list leaves out disabled series: if the first series of
    // the file is disabled, list entry 0 is not series 0.
    const int seriesIndex = versionFile.seriesIndexOfTitle(list->currentText());
    m_datenModul.UserIni().write(UserSettings::HerstellerIndex, seriesIndex);
    // seriesCode gets the index plus one: the series stored as index 2 is asked for as 3.
    const QString code = versionFile.seriesCode(seriesIndex + 1);
    if (code != CurrentSeries) {
        CurrentSeries = code;
        loadCovers(code);
    }
    KatalogePage->DrawGrid->viewport()->update();
    ProspektePage->DrawGrid->viewport()->update();
}

void TMainForm::loadCovers(const QString &code)
{
    for (const auto &[kind, page] :
         { std::pair { &kProspekt, ProspektePage }, std::pair { &kKatalog, KatalogePage } }) {
        CoverGrid *grid = page->DrawGrid;
        // Emptied first, so that no covers of the previous series remain if loading throws.
        grid->setPictures({});
        QList<QImage> covers = m_documents->loadCovers(*kind, code);
        // Has to read the size before the list is moved into the grid. With kMaxDocuments covers
        // the present row count is kept.
        if (covers.size() < VersionFile::kMaxDocuments)
            grid->setRowCount(DocumentLibrary::rowsForCovers(int(covers.size())));
        grid->setPictures(std::move(covers));
    }
}

void TMainForm::openDocument(const DocumentKind &kind, int number)
{
    // Capturing by reference needs runNow(): a handler held back by run() would outlive the
    // parameters.
    m_runner->runNow([&] { m_documents->openDocument(kind, CurrentSeries, number); });
}

// --- Download progress ----------------------------------------------------------------------

void TMainForm::downloadBegins(qint64 expectedBytes)
{
    // Override cursors form a stack, so each call has to be matched by one downloadEnds().
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The bar counts in int, so an expected size of 3,000,000,000 bytes is limited to
    // 2,147,483,647. An expected size of 0 gives the range 0 to 0, which Qt shows as a busy
    // indicator.
    DownloadProgressBar->setRange(
        0, int(qMin<qint64>(expectedBytes, std::numeric_limits<int>::max())));
    DownloadProgressBar->setValue(0);
}

void TMainForm::downloadAdvances(qint64 receivedBytes)
{
    // QProgressBar ignores values beyond its range; limited to the maximum, a larger count shows
    // as a full bar.
    DownloadProgressBar->setValue(int(qMin<qint64>(receivedBytes, DownloadProgressBar->maximum())));
}

void TMainForm::downloadEnds()
{
    // The bar keeps its last value until the next download resets it.
    QApplication::restoreOverrideCursor();
}
