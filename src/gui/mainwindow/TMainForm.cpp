#include "gui/mainwindow/TMainForm.h"

#include "core/answers/Codes.h"
#include "core/common/ErrorDisplay.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/PortalPaths.h"
#include "core/connection/RequestActivity.h"
#include "core/connection/TDatenModul3.h"
#include "core/mainwindow/DataUpdate.h"
#include "core/mainwindow/DocumentLibrary.h"
#include "core/mainwindow/ProjectsList.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/TLoginForm.h"
#include "gui/mainwindow/CoverGrid.h"
#include "gui/mainwindow/ProjectRowDelegate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Quendra - Tellaro - V1.02");

QFont tahoma(int points)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans") });
    font.setPointSize(points);
    return font;
}

QPlainTextEdit *textPage(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setFont(tahoma(12));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

} // namespace

TMainForm::TMainForm(TDatenModul &datenModul, TDatenModul3 &datenModul3, Prompts &prompts,
                     TLoginForm &loginForm)
    : PageControl1(new QTabWidget(this))
    , DownloadProgressBar(new QProgressBar(this))
    , LoginTimer(new QTimer(this))
    , UpdateTimerProjekte(new QTimer(this))
    , UpdateTimer1(new QTimer(this))
    , m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
    , m_prompts(prompts)
    , m_loginForm(loginForm)
    , m_projectsGrid(std::make_unique<StringGrid>(ProjectsList::kColumns))
    , m_projectsList(std::make_unique<ProjectsList>(datenModul, datenModul3, *m_projectsGrid))
    , m_documents(std::make_unique<DocumentLibrary>(datenModul, datenModul3.MainClient(), prompts))
{
    Q_INIT_RESOURCE(mainwindow);
    setWindowTitle(kCaption);
    setFont(tahoma(8));
    PageControl1->setDocumentMode(true);
    PageControl1->setUsesScrollButtons(false);
    PageControl1->addTab(createNewsTab(), QStringLiteral("Neuigkeiten"));
    PageControl1->addTab(createCoverTab(kKatalog, HerstellerComboBox2, KatalogDrawGrid),
                         QStringLiteral("Kataloge"));
    PageControl1->addTab(createCoverTab(kProspekt, HerstellerComboBox, ProspektDrawGrid),
                         QStringLiteral("Prospekte"));
    PageControl1->addTab(new QWidget(this), QStringLiteral("Artikel"));
    PageControl1->addTab(createProjectsTab(), QStringLiteral("Projekte"));
    PageControl1->addTab(createSettingsTab(), QStringLiteral("Einstellungen"));
    PageControl1->addTab(createHelpTab(), QStringLiteral("Hilfe"));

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
    for (QTimer *timer : { LoginTimer, UpdateTimerProjekte, UpdateTimer1 })
        timer->setSingleShot(true);
    // A timer that fires while a request is under way waits for it to end.
    const auto whenIdle = [this](void (TMainForm::*handler)()) {
        return [this, handler] {
            RequestActivity::instance().runWhenIdle(this, [this, handler] { (this->*handler)(); });
        };
    };
    connect(LoginTimer, &QTimer::timeout, this, whenIdle(&TMainForm::LoginTimerTimer));
    connect(UpdateTimerProjekte, &QTimer::timeout, this,
            whenIdle(&TMainForm::UpdateTimerProjekteTimer));
    connect(UpdateTimer1, &QTimer::timeout, this, whenIdle(&TMainForm::UpdateTimer1Timer));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);
    m_datenModul3.DownloadClient().setProgress(this);
}

TMainForm::~TMainForm()
{
    m_datenModul3.DownloadClient().setProgress(nullptr);
}

QWidget *TMainForm::createNewsTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    NeuigkeitenMemo = textPage(page);
    layout->addWidget(NeuigkeitenMemo);
    return page;
}

QWidget *TMainForm::createCoverTab(const DocumentKind &kind, QComboBox *&comboBox, CoverGrid *&grid)
{
    auto *page = new QWidget(this);
    comboBox = new QComboBox(page);
    grid = new CoverGrid(page);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Hersteller :"), page));
    top->addWidget(comboBox, 1);
    top->setContentsMargins(8, 8, 20, 8);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 10, 0);
    layout->addLayout(top);
    layout->addWidget(grid, 1);

    const bool catalogues = kind.section == kKatalog.section;
    if (catalogues)
        connect(comboBox, &QComboBox::activated, this, &TMainForm::HerstellerComboBox2Change);
    else
        connect(comboBox, &QComboBox::activated, this,
                [this] { guarded([this] { HerstellerComboBoxChange(); }); });
    connect(grid, &QTableWidget::cellClicked, this, &TMainForm::coverSelected);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, &kind](int row, int column) {
        coverSelected(row, column);
        openCover(kind);
    });
    return page;
}

QWidget *TMainForm::createProjectsTab()
{
    auto *page = new QWidget(this);
    ProjekteGroupBox = new QGroupBox(page);
    ProjekteErstellenBitBtn = new QPushButton(QStringLiteral("Erstellen"), ProjekteGroupBox);
    ProjekteLoeschenBitBtn = new QPushButton(QStringLiteral("Löschen"), ProjekteGroupBox);
    ResetBitBtn = new QPushButton(QStringLiteral("Reset"), ProjekteGroupBox);
    auto *buttons = new QHBoxLayout(ProjekteGroupBox);
    buttons->addWidget(ProjekteErstellenBitBtn);
    buttons->addWidget(ProjekteLoeschenBitBtn);
    buttons->addWidget(ResetBitBtn);
    buttons->addStretch();
    // Creating opens the project editor, which this version does not have yet.
    ProjekteErstellenBitBtn->setEnabled(false);

    ProjekteStringGrid = new QTableView(page);
    ProjekteStringGrid->setModel(m_projectsGrid.get());
    ProjekteStringGrid->setItemDelegate(
        new ProjectRowDelegate(*m_projectsGrid, ProjekteStringGrid));
    ProjekteStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ProjekteStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ProjekteStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProjekteStringGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ProjekteStringGrid->verticalHeader()->hide();
    ProjekteStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ProjekteStringGrid->verticalHeader()->setDefaultSectionSize(
        qMax(16, fontMetrics().height() + 4));
    ProjekteStringGrid->horizontalHeader()->setDefaultSectionSize(128);
    ProjekteStringGrid->horizontalHeader()->setHighlightSections(false);
    ProjekteStringGrid->viewport()->installEventFilter(this);
    for (int column = 0; column < ProjectsList::kFirstVisibleColumn; ++column)
        ProjekteStringGrid->setColumnHidden(column, true);

    connect(ProjekteStringGrid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { guarded([this] { LoadProjectsPage(true); }); });
    connect(ProjekteStringGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_projectsList->SelectedRow = m_projectsGrid->gridRow(current.row());
            });
    connect(ResetBitBtn, &QPushButton::clicked, this,
            [this] { guarded([this] { ResetBitBtnClick(); }); });
    connect(ProjekteLoeschenBitBtn, &QPushButton::clicked, this,
            [this] { guarded([this] { ProjekteLoeschenBitBtnClick(); }); });

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(ProjekteGroupBox);
    layout->addWidget(ProjekteStringGrid, 1);
    return page;
}

QWidget *TMainForm::createSettingsTab()
{
    auto *page = new QWidget(this);
    SachbearbeiterEdit = new QLineEdit(page);
    LieferartComboBox = new QComboBox(page);
    LieferartComboBox->addItems(kDeliveryTypes);
    BuchCheckListBox = new QListWidget(page);
    UpdateButton = new QPushButton(QStringLiteral("Daten Update"), page);
    DeleteCacheButton = new QPushButton(QStringLiteral("Cache Verzeichnis leeren"), page);
    ProjekteFreigebenButton
        = new QPushButton(QStringLiteral("Projekte \"Bearbeiter\" freigeben"), page);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Sachb. :"), page), 0, 0);
    fields->addWidget(SachbearbeiterEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Standard-Lieferart"), page), 1, 0);
    fields->addWidget(LieferartComboBox, 1, 1);
    fields->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 8, 10, 8);
    layout->addLayout(fields);
    layout->addWidget(BuchCheckListBox, 1);
    layout->addWidget(UpdateButton);
    layout->addWidget(DeleteCacheButton);
    layout->addWidget(ProjekteFreigebenButton);

    SachbearbeiterEdit->installEventFilter(this);
    BuchCheckListBox->installEventFilter(this);
    connect(LieferartComboBox, &QComboBox::currentIndexChanged, this,
            &TMainForm::LieferartComboBoxChange);
    connect(BuchCheckListBox, &QListWidget::itemChanged, this,
            &TMainForm::BuchCheckListBoxClickCheck);
    connect(UpdateButton, &QPushButton::clicked, this,
            [this] { guarded([this] { UpdateButtonClick(); }); });
    connect(DeleteCacheButton, &QPushButton::clicked, this,
            [this] { guarded([this] { DeleteCacheButtonClick(); }); });
    connect(ProjekteFreigebenButton, &QPushButton::clicked, this,
            [this] { guarded([this] { ProjekteFreigebenButtonClick(); }); });
    return page;
}

QWidget *TMainForm::createHelpTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    HilfeMemo = textPage(page);
    QFile help(QStringLiteral(":/mainwindow/Hilfe.txt"));
    if (help.open(QIODevice::ReadOnly))
        HilfeMemo->setPlainText(QString::fromUtf8(help.readAll()));
    layout->addWidget(HilfeMemo);
    return page;
}

void TMainForm::guarded(const std::function<void()> &handler)
{
    runGuarded(m_prompts, handler);
}

void TMainForm::pause(int milliseconds)
{
    RequestActivity::pause(milliseconds);
}

// --- Start sequence -----------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_startSequenceRan) {
        m_startSequenceRan = true;
        LoginTimer->start();
    }
    FormResize();
}

void TMainForm::LoginTimerTimer()
{
    guarded([this] { startSequence(); });
}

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

    IniFile &settings = m_datenModul.UserIni();
    m_fillingSettings = true;
    SachbearbeiterEdit->setText(m_datenModul.clerkName());
    LieferartComboBox->setCurrentIndex(
        qBound(0, settings.read(UserSettings::StandardLieferart), int(kDeliveryTypes.size()) - 1));
    m_fillingSettings = false;

    m_projectsList->FirstPaintPending = true;
    UpdateTimerProjekte->start();
    restoreProjectColumnWidths();
    m_datenModul3.MainClient().setProxy(settings.read(UserSettings::ProxyServer),
                                        settings.read(UserSettings::ProxyPort));

    bool needsUpdate = false;
    if (QFile::exists(m_datenModul.softwareIniPath())) {
        DataUpdate::refreshVersionFile(m_datenModul, m_datenModul3);
        const VersionFile versionFile(*m_datenModul.SoftwareIni());
        fillSeriesCheckList(versionFile);
        if (settings.read(UserSettings::Version) < versionFile.serverVersion()) {
            needsUpdate = true;
        } else {
            KatalogDrawGrid->setRowCount(settings.read(UserSettings::KatalogReihen));
            ProspektDrawGrid->setRowCount(settings.read(UserSettings::ProspektReihen));
            fillManufacturerLists(versionFile);
        }
        NeuigkeitenMemo->setPlainText(
            m_datenModul3.MainClient().getText(m_datenModul.Webroot + PortalPaths::News));
        CurrentSeries = QStringLiteral("_");
        HerstellerComboBoxChange();
    } else {
        needsUpdate = true;
    }
    if (needsUpdate)
        UpdateTimer1->start();
}

void TMainForm::fillSeriesCheckList(const VersionFile &versionFile)
{
    m_fillingSettings = true;
    BuchCheckListBox->clear();
    for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n) {
        const QString code = versionFile.seriesCode(n);
        if (code.isEmpty())
            continue;
        const QString name = VersionFile::seriesName(code);
        auto *item = new QListWidgetItem(name, BuchCheckListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_datenModul.UserIni().read(UserSettings::seriesEnabled(name))
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    m_fillingSettings = false;
}

void TMainForm::fillManufacturerLists(const VersionFile &versionFile)
{
    HerstellerComboBox->clear();
    HerstellerComboBox2->clear();
    for (int n = 1; n <= VersionFile::kMaxSeriesTitles; ++n) {
        const QString title = versionFile.seriesTitle(n);
        if (title.isEmpty())
            break;
        if (m_datenModul.UserIni().read(
                UserSettings::seriesEnabled(VersionFile::seriesName(versionFile.seriesCode(n))))) {
            HerstellerComboBox->addItem(title);
            HerstellerComboBox2->addItem(title);
        }
    }
    HerstellerComboBox->setCurrentIndex(HerstellerComboBox->count() > 0 ? 0 : -1);
    HerstellerComboBox2->setCurrentIndex(HerstellerComboBox2->count() > 0 ? 0 : -1);
}

void TMainForm::UpdateTimer1Timer()
{
    UpdateTimer1->stop();
    guarded([this] { UpdateButtonClick(); });
}

void TMainForm::PageControl1Change(int index)
{
    // The article window opens from here once it exists; until then the tab leads back.
    if (index == kTabArtikel)
        PageControl1->setCurrentIndex(kTabNeuigkeiten);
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
    const double width = PageControl1->width() / 5.2;
    for (CoverGrid *grid : { KatalogDrawGrid, ProspektDrawGrid })
        grid->setCellSize(int(width), int(width * 1.5));
}

// --- Projects list ------------------------------------------------------------------------

void TMainForm::LoadProjectsPage(bool force)
{
    if (m_loadingProjects)
        return; // the grid scrolls while it is refilled
    m_loadingProjects = true;
    const auto done = qScopeGuard([this] { m_loadingProjects = false; });
    const int topRow = m_projectsGrid->gridRowCount() == 0
        ? 0
        : ProjekteStringGrid->verticalScrollBar()->value() + m_projectsGrid->fixedRows();
    // A grid lower than one row still asks for one, which the portal accepts.
    m_projectsList->LoadProjectsPage(force, topRow, qMax(1, visibleProjectRows()));
}

int TMainForm::visibleProjectRows() const
{
    return ProjekteStringGrid->height()
        / ProjekteStringGrid->verticalHeader()->defaultSectionSize();
}

void TMainForm::UpdateTimerProjekteTimer()
{
    UpdateTimerProjekte->stop();
    guarded([this] { LoadProjectsPage(true); });
}

void TMainForm::ResetBitBtnClick()
{
    m_projectsList->resetOrder();
    LoadProjectsPage(true);
    ProjekteStringGrid->scrollToTop();
}

void TMainForm::ProjekteLoeschenBitBtnClick()
{
    const int row = m_projectsList->SelectedRow;
    if (row < 1)
        return;
    const QString caption = QStringLiteral("Projekt : ") + m_projectsGrid->cell(4, row) + u' '
        + m_projectsGrid->cell(5, row);
    if (m_prompts.question(caption,
                           QStringLiteral("Möchten Sie dieses Projekt wirklich Löschen ?"))) {
        m_datenModul3.PostWithRetry(
            m_datenModul.Webroot + PortalPaths::Projects + QStringLiteral("projekte_loeschen.php"),
            { { QStringLiteral("id"), m_projectsGrid->cell(ProjectsList::ColumnId, row) } });
    }
    LoadProjectsPage(true);
}

void TMainForm::ProjekteFreigebenButtonClick()
{
    ProjekteFreigebenButton->setEnabled(false);
    const auto enable = qScopeGuard([this] { ProjekteFreigebenButton->setEnabled(true); });
    if (!m_prompts.question(
            QString(), QStringLiteral("Möchten Sie alle Ihre Projekte den Bearbeiter freigeben ?")))
        return;
    pause(1000);
    m_datenModul3.GetWithRetry(m_datenModul.Webroot + PortalPaths::Projects
                               + QStringLiteral("projekte_freigeben.php"));
    pause(1000);
}

void TMainForm::restoreProjectColumnWidths()
{
    const ColumnWidthSettings &widths = DesignSettings::Projekte;
    // Six widths are stored; all six come back, the last one included.
    for (int number = 1; number <= widths.writtenColumns; ++number) {
        const IntSetting setting = widths.column(number);
        const int column = ProjectsList::kFirstVisibleColumn + number - 1;
        if (number <= widths.defaults.size()
            || m_datenModul.DesignIni().hasKey(setting.section, setting.key))
            ProjekteStringGrid->setColumnWidth(column, m_datenModul.DesignIni().read(setting));
    }
}

void TMainForm::saveProjectColumnWidths()
{
    const ColumnWidthSettings &widths = DesignSettings::Projekte;
    for (int number = 1; number <= widths.writtenColumns; ++number)
        m_datenModul.DesignIni().write(
            widths.column(number),
            ProjekteStringGrid->columnWidth(ProjectsList::kFirstVisibleColumn + number - 1));
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Without a login the widths were never restored; saving them would lose the dealer's.
    if (LoginOk)
        guarded([this] { saveProjectColumnWidths(); });
    QMainWindow::closeEvent(event);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ProjekteStringGrid->viewport() && event->type() == QEvent::Paint
        && m_projectsList->FirstPaintPending) {
        m_projectsList->FirstPaintPending = false;
        QTimer::singleShot(0, this, [this] { guarded([this] { LoadProjectsPage(false); }); });
    } else if (watched == ProjekteStringGrid->viewport() && event->type() == QEvent::Resize
               && m_projectsList->LoadedFirstRow >= 0
               && visibleProjectRows() > m_projectsList->LoadedRowCount) {
        // The grid grew (or was first laid out on its tab): fill the rows that came into view.
        QTimer::singleShot(0, this, [this] { guarded([this] { LoadProjectsPage(true); }); });
    } else if (event->type() == QEvent::FocusOut && watched == SachbearbeiterEdit) {
        SachbearbeiterEditExit();
    } else if (event->type() == QEvent::FocusOut && watched == BuchCheckListBox) {
        // Only when the dealer moves on inside the window, not when another window takes over.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            BuchCheckListBoxExit();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Settings tab ---------------------------------------------------------------------------

void TMainForm::SachbearbeiterEditExit()
{
    guarded([this] {
        m_datenModul.UserIni().write(UserSettings::Sachbearbeiter, SachbearbeiterEdit->text());
    });
}

void TMainForm::LieferartComboBoxChange(int index)
{
    if (m_fillingSettings || index < 0)
        return;
    guarded(
        [this, index] { m_datenModul.UserIni().write(UserSettings::StandardLieferart, index); });
}

void TMainForm::BuchCheckListBoxClickCheck(QListWidgetItem *)
{
    if (m_fillingSettings)
        return;
    guarded([this] {
        for (int i = 0; i < BuchCheckListBox->count(); ++i) {
            const QListWidgetItem *entry = BuchCheckListBox->item(i);
            m_datenModul.UserIni().write(UserSettings::seriesEnabled(entry->text()),
                                         entry->checkState() == Qt::Checked);
        }
    });
}

void TMainForm::BuchCheckListBoxExit()
{
    m_prompts.message(
        QStringLiteral("Update"),
        QStringLiteral(
            "Das Software muß erst aktualisiert werden, bevor die Änderungen übernommen werden !"));
}

void TMainForm::DeleteCacheButtonClick()
{
    DeleteCacheButton->setEnabled(false);
    if (!m_prompts.question(
            QString(),
            QStringLiteral("Möchten Sie das Cache Verzeichnis löschen ? Alle heruntergeladenen "
                           "Daten werden gelöscht."))) {
        DeleteCacheButton->setEnabled(true);
        return;
    }
    const QDir cache(m_datenModul.CacheDir);
    for (const QString &file : cache.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(cache.filePath(file)); // a file still open elsewhere stays
    m_prompts.message(
        QString(),
        QStringLiteral(
            "Das Cache Verzeichnis wurde geleert. Die Anwendung muß nun beendet werden"));
    close();
}

// --- Data update ----------------------------------------------------------------------------

void TMainForm::UpdateButtonClick()
{
    if (!m_prompts.question(
            QStringLiteral("Update"),
            QStringLiteral(
                "Eine  Aktualisierung des Datenbestandes wird benötigt. Möchten Sie diesen nun "
                "aus dem Internet herunterladen ?")))
        return;
    UpdateButton->setEnabled(false);
    const auto enable = qScopeGuard([this] {
        UpdateButton->setEnabled(true);
        PageControl1->setCurrentIndex(kTabNeuigkeiten);
    });

    const DataUpdate::Result result = DataUpdate(m_datenModul, m_datenModul3).run();
    fillManufacturerLists(VersionFile(*m_datenModul.SoftwareIni()));
    if (result.newsLoaded)
        NeuigkeitenMemo->setPlainText(result.news);
    CurrentSeries = QStringLiteral("_");
    HerstellerComboBoxChange();

    if (result.failures.isEmpty()) {
        m_prompts.message(QStringLiteral("Update"),
                          QStringLiteral("Das Software wurde erfolgreich aktualisiert !"));
    } else {
        m_prompts.message(
            QStringLiteral("Update"),
            QStringLiteral("Die Aktualisierung ist unvollständig. Nicht geladen werden konnte:\n\n")
                + result.failures.join(u'\n')
                + QStringLiteral("\n\nDie Aktualisierung wird beim nächsten Start wiederholt."));
    }
}

// --- Catalogues and brochures ---------------------------------------------------------------

void TMainForm::HerstellerComboBox2Change(int index)
{
    HerstellerComboBox->setCurrentIndex(index);
    guarded([this] { HerstellerComboBoxChange(); });
}

void TMainForm::HerstellerComboBoxChange()
{
    HerstellerComboBox2->setCurrentIndex(HerstellerComboBox->currentIndex());
    if (!m_datenModul.SoftwareIni())
        return;
    const VersionFile versionFile(*m_datenModul.SoftwareIni());
    int seriesIndex = 0;
    for (int n = 1; n <= VersionFile::kMaxSeriesTitles; ++n) {
        const QString title = versionFile.seriesTitle(n);
        if (title.isEmpty())
            break;
        if (title == HerstellerComboBox->currentText())
            seriesIndex = n - 1;
    }
    m_datenModul.UserIni().write(UserSettings::HerstellerIndex, seriesIndex);
    const QString code = versionFile.seriesCode(seriesIndex + 1);
    if (code != CurrentSeries) {
        CurrentSeries = code;
        loadCovers(code);
    }
    KatalogDrawGrid->viewport()->update();
    ProspektDrawGrid->viewport()->update();
}

void TMainForm::loadCovers(const QString &code)
{
    for (const auto &[kind, grid] :
         { std::pair { &kProspekt, ProspektDrawGrid }, std::pair { &kKatalog, KatalogDrawGrid } }) {
        grid->setPictures({});
        QList<QImage> covers = m_documents->loadCovers(*kind, code);
        if (covers.size() < VersionFile::kMaxDocuments)
            grid->setRowCount(DocumentLibrary::rowsForCovers(int(covers.size())));
        grid->setPictures(std::move(covers));
    }
}

void TMainForm::coverSelected(int row, int column)
{
    SelectedCoverCol = column;
    SelectedCoverRow = row;
}

void TMainForm::openCover(const DocumentKind &kind)
{
    guarded([&] {
        m_documents->openDocument(kind, CurrentSeries,
                                  SelectedCoverCol + CoverGrid::kColumns * SelectedCoverRow + 1);
    });
}

// --- Download progress ----------------------------------------------------------------------

void TMainForm::downloadBegins(qint64 expectedBytes)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    DownloadProgressBar->setRange(
        0, int(qMin<qint64>(expectedBytes, std::numeric_limits<int>::max())));
    DownloadProgressBar->setValue(0);
}

void TMainForm::downloadAdvances(qint64 receivedBytes)
{
    DownloadProgressBar->setValue(int(qMin<qint64>(receivedBytes, DownloadProgressBar->maximum())));
}

void TMainForm::downloadEnds()
{
    QApplication::restoreOverrideCursor();
}
