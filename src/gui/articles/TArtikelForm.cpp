/*
 * Runs the article window, in which the dealer either browses articles and their details or picks
 * one for the caller. A search, a tree node or a directory row first tells ArticleList what to
 * list, then LoadArticlePage has it fetch the rows in view; scrolling and growing the grid reach
 * the same method through FoldedLoad. Two row counts meet here: the views count model rows from 0,
 * while SelectedRow and the lists count grid rows, in which the first article is row 1; gridRow
 * converts. The flags m_loading and ScrollLoading keep scrolling caused by the program itself from
 * starting another load.
 */
#include "gui/articles/TArtikelForm.h"

#include "core/answers/Errors.h"
#include "core/articles/ArticleList.h"
#include "core/articles/DirectoryList.h"
#include "core/articles/DirectoryTree.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/articles/DirectoryTreeView.h"
#include "gui/articles/TArtikelEditForm.h"
#include "gui/common/ActionRunner.h"
#include "gui/common/ColumnWidths.h"
#include "gui/common/FoldedLoad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

void disableDefaultButton(QPushButton *button)
{
    // Return belongs to the search edit and the article grid, not to a button of the window.
    button->setAutoDefault(false);
    // A button in a dialog starts out auto-default and would become the default again on getting
    // the focus, so both flags are cleared.
    button->setDefault(false);
}

} // namespace

// The members build on each other: m_articles and m_directories take the grid models, and
// m_pendingLoad takes the article grid and m_runner. C++ initialises members in the order the
// class declares them, whatever the order written here, so the declarations must keep this order.
TArtikelForm::TArtikelForm(Portal &portal, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , ZurueckButton(new QPushButton(QStringLiteral("Zurück"), this))
    , Label3(new QLabel(QStringLiteral("Suchen"), this))
    , ArtikelSuchenComboBox(new QComboBox(this))
    , ArtikelSuchEdit(new QLineEdit(this))
    , SuchenBitBtn(new QPushButton(QStringLiteral("Suchen"), this))
    , ArtikelVerzeichnisAnsichtCheckBox(new QCheckBox(QStringLiteral("Baumansicht"), this))
    , VerzeichnisNotebook(new QStackedWidget(this))
    , ArtikelVerzeichnisStringGrid(new QTableView(this))
    , ArtikelVerzeichnisTreeView(new DirectoryTreeView(this))
    , ArtikelStringGrid(new QTableView(this))
    , UpdateTimerArtikel(new QTimer(this))
    , m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_articleGrid(std::make_unique<StringGrid>(ArticleList::kColumns))
    , m_directoryGrid(std::make_unique<StringGrid>(DirectoryList::kColumns))
    , m_articles(std::make_unique<ArticleList>(portal, *m_articleGrid))
    , m_directories(std::make_unique<DirectoryList>(portal, *m_directoryGrid))
    , m_scrollSettle(new QTimer(this))
    , m_runner(new ActionRunner(this, m_prompts))
    , m_pendingLoad(new FoldedLoad(ArtikelStringGrid, *m_runner,
                                   [this](bool force) { LoadArticlePage(force); }))
{
    setWindowTitle(QStringLiteral("Quendra - Tellaro - Artikel"));
    setUpArticleGrid();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildDirectoryPages());
    splitter->addWidget(ArtikelStringGrid);
    // Extra width goes to the article grid, the second pane; the directory keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({ 280, 720 });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSearchBar());
    layout->addWidget(splitter, 1);

    // showEvent starts this timer, so the first load runs from the event loop after the show event
    // has returned.
    UpdateTimerArtikel->setSingleShot(true);
    UpdateTimerArtikel->setInterval(10);
    connect(UpdateTimerArtikel, &QTimer::timeout, this, [this] {
        m_runner->run([this] {
            if (!isVisible())
                return; // closed meanwhile: the next showing loads anew
            // Only the flat list is fetched again at each showing, from directory "0"; the tree is
            // filled by buildTree.
            if (currentDirectoryPage() != kTreePage)
                m_directories->LoadDirectoryList(QStringLiteral("0"));
            LoadArticlePage(true);
        });
    });
    // Starting a running timer begins its interval anew, so each further scroll step puts the load
    // off until kScrollSettleMs have passed without one.
    m_scrollSettle->setSingleShot(true);
    m_scrollSettle->setInterval(kScrollSettleMs);
    connect(m_scrollSettle, &QTimer::timeout, this, [this] { m_pendingLoad->request(false); });
}

// Destroying the unique_ptr members needs their complete types, which the includes above supply.
TArtikelForm::~TArtikelForm() = default;

// The controls were created as children of the window; adding them to the group's layout makes
// them children of the group.
QWidget *TArtikelForm::buildSearchBar()
{
    auto *group = new QGroupBox(this);
    ArtikelSuchenComboBox->addItems({ QStringLiteral("Artikelnummer/Beschreibung"),
                                      QStringLiteral("Artikelnummer"),
                                      QStringLiteral("Beschreibung") });
    ArtikelSuchenComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ArtikelSuchEdit->setMinimumWidth(160);
    Label3->setBuddy(ArtikelSuchEdit);
    for (QPushButton *button : { ZurueckButton, SuchenBitBtn })
        disableDefaultButton(button);

    auto *row = new QHBoxLayout(group);
    row->addWidget(ZurueckButton);
    row->addSpacing(16);
    row->addWidget(Label3);
    row->addWidget(ArtikelSuchenComboBox);
    row->addWidget(ArtikelSuchEdit, 1);
    row->addWidget(SuchenBitBtn);
    row->addSpacing(16);
    row->addWidget(ArtikelVerzeichnisAnsichtCheckBox);

    connect(ZurueckButton, &QPushButton::clicked, this, &QDialog::close);
    connect(SuchenBitBtn, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { search(); }); });
    connect(ArtikelSuchEdit, &QLineEdit::returnPressed, this,
            [this] { m_runner->run([this] { search(); }); });
    // Unlike toggled, clicked is not emitted by setChecked, so showEvent can preset the box
    // without this handler running.
    connect(ArtikelVerzeichnisAnsichtCheckBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_datenModul.UserIni().write(UserSettings::BaumAnsicht, checked);
        m_runner->run([this, checked] { showDirectoryPage(checked); });
    });
    return group;
}

QWidget *TArtikelForm::buildDirectoryPages()
{
    // The model must be set first: setModel gives the view a new selection model, which the
    // connection to currentChanged needs, and a column can be hidden only once the model has
    // supplied it.
    ArtikelVerzeichnisStringGrid->setModel(m_directoryGrid.get());
    ArtikelVerzeichnisStringGrid->setAccessibleName(QStringLiteral("Artikelverzeichnis"));
    ArtikelVerzeichnisStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ArtikelVerzeichnisStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ArtikelVerzeichnisStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ArtikelVerzeichnisStringGrid->horizontalHeader()->hide();
    ArtikelVerzeichnisStringGrid->verticalHeader()->hide();
    ArtikelVerzeichnisStringGrid->horizontalHeader()->setStretchLastSection(true);
    ArtikelVerzeichnisStringGrid->setShowGrid(false);
    ArtikelVerzeichnisStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ArtikelVerzeichnisStringGrid->verticalHeader()->setDefaultSectionSize(
        qMax(16, fontMetrics().height() + 4));
    for (int column = 0; column < DirectoryList::ColumnName; ++column)
        ArtikelVerzeichnisStringGrid->setColumnHidden(column, true);
    // Without a current row the value is -1, which directoryRowOpened passes on as it is.
    connect(ArtikelVerzeichnisStringGrid->selectionModel(), &QItemSelectionModel::currentChanged,
            this, [this](const QModelIndex &current) {
                SelectedDirectoryRow
                    = current.isValid() ? m_directoryGrid->gridRow(current.row()) : -1;
            });
    // A new list: the row remembered belonged to the old one.
    connect(m_directoryGrid.get(), &QAbstractItemModel::modelReset, this,
            [this] { SelectedDirectoryRow = -1; });
    connect(ArtikelVerzeichnisStringGrid, &QTableView::doubleClicked, this,
            [this] { m_runner->run([this] { directoryRowOpened(); }); });
    ArtikelVerzeichnisStringGrid->installEventFilter(this);

    connect(ArtikelVerzeichnisTreeView, &DirectoryTreeView::nodeChosen, this,
            [this](const QString &node) { m_runner->run([this, node] { treeNodeChosen(node); }); });

    VerzeichnisNotebook->addWidget(ArtikelVerzeichnisStringGrid);
    VerzeichnisNotebook->addWidget(ArtikelVerzeichnisTreeView);
    VerzeichnisNotebook->setMinimumWidth(160);
    return VerzeichnisNotebook;
}

void TArtikelForm::setUpArticleGrid()
{
    ArtikelStringGrid->setModel(m_articleGrid.get());
    ArtikelStringGrid->setAccessibleName(QStringLiteral("Artikel"));
    keepCaptionsWhole(*ArtikelStringGrid, ArticleList::kFirstVisibleColumn);
    ArtikelStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ArtikelStringGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ArtikelStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling by whole rows keeps the edge of a row at the top of the viewport, where
    // LoadArticlePage looks for its first row.
    ArtikelStringGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ArtikelStringGrid->setWordWrap(false);
    ArtikelStringGrid->verticalHeader()->hide();
    // visibleRows() divides by the default row height, so the rows must all keep it.
    ArtikelStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ArtikelStringGrid->verticalHeader()->setDefaultSectionSize(
        qMax(16, fontMetrics().height() + 4));
    ArtikelStringGrid->horizontalHeader()->setHighlightSections(false);
    ArtikelStringGrid->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < ArticleList::kFirstVisibleColumn; ++column)
        ArtikelStringGrid->setColumnHidden(column, true);
    // Both are watched because key presses arrive at the view itself, but the resizing of the row
    // area at its viewport.
    ArtikelStringGrid->installEventFilter(this);
    ArtikelStringGrid->viewport()->installEventFilter(this);

    connect(ArtikelStringGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index leaves SelectedRow as it was; forgetting the row is left to the
                // reset handler below.
                if (current.isValid())
                    SelectedRow = m_articleGrid->gridRow(current.row());
            });
    // A reset clears the selection model without emitting currentChanged, so the row is dropped
    // here. Row 0 is no article, and articleChosen does nothing for it.
    connect(m_articleGrid.get(), &QAbstractItemModel::modelReset, this,
            [this] { SelectedRow = 0; });
    connect(ArtikelStringGrid, &QTableView::doubleClicked, this,
            [this] { m_runner->run([this] { articleChosen(); }); });
    // The page in view is loaded once the scrolling rests, not for every row passed on the way.
    connect(ArtikelStringGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // ScrollLoading is off during a search and m_loading is on during a refill; scrolling in
        // either case comes from the program and must not ask for a page.
        if (ScrollLoading && !m_loading)
            m_scrollSettle->start();
    });
}

// Loads nothing itself: the forced load after the next showing fetches the hits. The combo box
// only shows the choice, since the search takes its field from the parameter; a negative
// comboIndex leaves the box alone.
void TArtikelForm::presetSearch(const QString &text, const QString &field, int comboIndex)
{
    if (comboIndex >= 0)
        ArtikelSuchenComboBox->setCurrentIndex(comboIndex);
    ArtikelSuchEdit->setText(text);
    const QString filter = m_articles->UserFilter; // a preset search keeps the filter
    m_articles->search(field, text);
    m_articles->UserFilter = filter;
}

// Returns grid rows in ascending order, sorted because the selection model gives no promise to
// list them from top to bottom. With the first and third article selected the result is 1, 3.
QList<int> TArtikelForm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : ArtikelStringGrid->selectionModel()->selectedRows())
        rows.append(m_articleGrid->gridRow(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Blocks until done() ends the dialog; a pick is then found in Picked and PickedArticleId.
void TArtikelForm::showModally()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// The detail window is created at first use and then kept; as a child of this window it is deleted
// with it.
TArtikelEditForm &TArtikelForm::detailForm()
{
    if (!m_detailForm)
        m_detailForm = new TArtikelEditForm(m_portal, this);
    return *m_detailForm;
}

QString TArtikelForm::currentDirectoryPage() const
{
    return VerzeichnisNotebook->currentWidget() == ArtikelVerzeichnisTreeView ? kTreePage
                                                                              : kStandardPage;
}

void TArtikelForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored; they
    // must not reload the list or reset the column widths.
    if (event->spontaneous())
        return;
    restoreColumnWidths(*ArtikelStringGrid, m_datenModul.DesignIni(), DesignSettings::Artikel,
                        ArticleList::kFirstVisibleColumn);
    if (!m_treeBuilt)
        m_runner->run([this] { buildTree(); }); // at the first showing, or again after a failure
    // The stored setting decides the page only once; later showings keep the page last in view.
    if (FirstShow) {
        const bool tree = m_datenModul.UserIni().read(UserSettings::BaumAnsicht);
        ArtikelVerzeichnisAnsichtCheckBox->setChecked(tree);
        VerzeichnisNotebook->setCurrentWidget(
            tree ? static_cast<QWidget *>(ArtikelVerzeichnisTreeView)
                 : ArtikelVerzeichnisStringGrid);
    }
    FirstShow = false;
    // Started after the page is chosen, because the timeout asks which directory page is in front.
    UpdateTimerArtikel->start();
}

// Accepting, rejecting and closing the visible window all end here, so widths are kept and timers
// stopped whichever way the dealer leaves.
void TArtikelForm::done(int result)
{
    keepColumnWidths(*ArtikelStringGrid, m_datenModul.DesignIni(), DesignSettings::Artikel,
                     ArticleList::kFirstVisibleColumn, m_prompts);
    // A page still due would replace the rows the dealer just picked from the list he saw.
    m_scrollSettle->stop();
    UpdateTimerArtikel->stop();
    QDialog::done(result);
}

// Return is swallowed after it has opened a row, so that neither the grid nor the dialog acts on
// it too. A resize counts only once a page has been loaded and more rows fit than it holds: with
// 20 rows loaded and room for 25 a load is requested, with room for 18 none is.
bool TArtikelForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == ArtikelStringGrid) {
            m_runner->run([this] { articleChosen(); });
            return true;
        }
        if (enter && watched == ArtikelVerzeichnisStringGrid) {
            m_runner->run([this] { directoryRowOpened(); });
            return true;
        }
    } else if (event->type() == QEvent::Resize && watched == ArtikelStringGrid->viewport()
               && m_articles->LoadedFirstRow >= 0 && visibleRows() > m_articles->LoadedRowCount) {
        // The grid grew: fill the rows that came into view.
        m_pendingLoad->request(true);
    }
    return QDialog::eventFilter(watched, event);
}

void TArtikelForm::LoadArticlePage(bool force)
{
    if (m_loading)
        return; // the grid scrolls while it is refilled; that is no scrolling of the dealer's
    m_loading = true;
    // The guard also clears the flag when the load throws; left set, it would turn away each later
    // load.
    const auto done = qScopeGuard([this] { m_loading = false; });
    // rowAt gives -1 when no row lies at the top, as in an empty grid; the page is then requested
    // from row 0.
    const int topModelRow = ArtikelStringGrid->rowAt(0);
    const int topRow = topModelRow < 0 ? 0 : m_articleGrid->gridRow(topModelRow);
    m_articles->LoadArticlePage(force, topRow, visibleRows());
}

// Rounds up, so that a row cut off at the bottom counts as visible: a height of 405 with rows of
// 20 gives 424 / 20 = 21, a height of 400 gives 20. The result is at least 1, even for a viewport
// without height.
int TArtikelForm::visibleRows() const
{
    const int rowHeight = ArtikelStringGrid->verticalHeader()->defaultSectionSize();
    const int height = ArtikelStringGrid->viewport()->height();
    return qMax(1, (height + rowHeight - 1) / rowHeight);
}

void TArtikelForm::buildTree()
{
    // The two fixed nodes stand even when the portal's directories do not come.
    ArtikelVerzeichnisTreeView->fill(DirectoryTree().nodes());
    // The new tree is loaded completely before fill clears the view, so a load that throws leaves
    // the fixed nodes standing and m_treeBuilt false.
    ArtikelVerzeichnisTreeView->fill(DirectoryTree::load(m_portal).nodes());
    m_treeBuilt = true;
}

void TArtikelForm::showDirectoryPage(bool tree)
{
    VerzeichnisNotebook->setCurrentWidget(tree ? static_cast<QWidget *>(ArtikelVerzeichnisTreeView)
                                               : ArtikelVerzeichnisStringGrid);
    // The list is fetched anew from directory "0" at each switch to it, while the tree appears as
    // it was last filled.
    if (!tree)
        m_directories->LoadDirectoryList(QStringLiteral("0"));
}

void TArtikelForm::search()
{
    ScrollLoading = false;
    const auto done = qScopeGuard([this] { ScrollLoading = true; });
    // This comes before the search because LoadArticlePage starts from the row at the top of the
    // view, and a change of the current row scrolls to it.
    if (m_articleGrid->gridRowCount() > 1) {
        ArtikelStringGrid->selectRow(0);
        SelectedRow = 1;
    }
    m_articles->search(ArtikelSuchenComboBox->currentText(), ArtikelSuchEdit->text());
    LoadArticlePage(true);
    if (m_articleGrid->gridRowCount() > 1) { // the first hit is ready for Return
        ArtikelStringGrid->selectRow(0);
        // Set by hand because currentChanged stays silent when the first row was current already.
        SelectedRow = 1;
    }
}

void TArtikelForm::treeNodeChosen(const QString &node)
{
    m_articles->showTreeNode(node);
    // Forced, because the rows in view still belong to the previous choice.
    LoadArticlePage(true);
}

void TArtikelForm::directoryRowOpened()
{
    // False means the article list has nothing new to show, so its rows stay.
    if (!m_directories->open(SelectedDirectoryRow, *m_articles))
        return;
    LoadArticlePage(true);
}

void TArtikelForm::articleChosen()
{
    // Without a selected row the id is 0, which stands for no article.
    const qlonglong id = SelectedRow >= 1 ? m_articles->articleId(SelectedRow) : 0;
    if (id == 0)
        return;
    if (PickMode == Browse) {
        detailForm().showArticle(id);
        LoadArticlePage(true); // the favourite mark may have changed
        return;
    }
    // The result must be complete before accept(), which ends the exec() the caller is waiting in.
    Picked = true;
    PickedArticleId = id;
    accept();
}
