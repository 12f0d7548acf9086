/*
 * Shows a window of the portal's project list in a table and turns what the dealer does there into
 * loads, signals and deletions. Scrolling, growing and the first paint go through requestLoad,
 * whose FoldedLoad calls LoadProjectsPage; Reset and Löschen call it directly. m_list keeps the
 * selected project and the table's highlight mirrors it: showSelection restores the highlight
 * after a load, and offerCopies then sets the two copy actions. m_loading marks changes the page
 * makes itself, so that the scroll and selection handlers skip them.
 */
#include "gui/mainwindow/ProjectsPage.h"

#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/mainwindow/ProjectsList.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/ActionRunner.h"
#include "gui/common/ColumnWidths.h"
#include "gui/common/FoldedLoad.h"
#include "gui/common/GridLineStyle.h"
#include "gui/mainwindow/ProjectRowDelegate.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <utility>

ProjectsPage::ProjectsPage(Portal &portal, QWidget *parent)
    : QWidget(parent)
    , ProjekteGroupBox(new QGroupBox(this))
    , ProjekteErstellenBitBtn(new QPushButton(QStringLiteral("Erstellen"), ProjekteGroupBox))
    , AlsBestellungBitBtn(
          new QPushButton(ProjectCopy::commandName(ProjectCopy::Kind::AsOrder), ProjekteGroupBox))
    , DuplizierenBitBtn(
          new QPushButton(ProjectCopy::commandName(ProjectCopy::Kind::Duplicate), ProjekteGroupBox))
    , AlsBestellungAction(new QAction(ProjectCopy::commandName(ProjectCopy::Kind::AsOrder), this))
    , DuplizierenAction(new QAction(ProjectCopy::commandName(ProjectCopy::Kind::Duplicate), this))
    , ProjekteLoeschenBitBtn(new QPushButton(QStringLiteral("Löschen"), ProjekteGroupBox))
    , ResetBitBtn(new QPushButton(QStringLiteral("Reset"), ProjekteGroupBox))
    , ProjekteStringGrid(new QTableView(this))
    , m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_grid(std::make_unique<StringGrid>(ProjectsList::kColumns))
    , m_list(std::make_unique<ProjectsList>(portal, *m_grid))
    , m_runner(new ActionRunner(this, m_prompts))
    , m_pendingLoad(new FoldedLoad(ProjekteStringGrid, *m_runner,
                                   [this](bool force) { LoadProjectsPage(force); }))
{
    auto *buttons = new QHBoxLayout(ProjekteGroupBox);
    buttons->addWidget(ProjekteErstellenBitBtn);
    buttons->addWidget(AlsBestellungBitBtn);
    buttons->addWidget(DuplizierenBitBtn);
    buttons->addWidget(ProjekteLoeschenBitBtn);
    buttons->addWidget(ResetBitBtn);
    buttons->addStretch();

    // Must come before the selection handler is connected, because setModel gives the view a new
    // selection model, and before columns are hidden, because the model supplies them.
    ProjekteStringGrid->setModel(m_grid.get());
    ProjekteStringGrid->setAccessibleName(QStringLiteral("Projekte"));
    keepCaptionsWhole(*ProjekteStringGrid, ProjectsList::kFirstVisibleColumn);
    drawGridLinesInPaletteColours(*ProjekteStringGrid); // between the portal's light rows too
    ProjekteStringGrid->setItemDelegate(new ProjectRowDelegate(*m_grid, ProjekteStringGrid));
    ProjekteStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ProjekteStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ProjekteStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per item, the scroll bar's value counts rows, not pixels; LoadProjectsPage relies on that to
    // find the top row.
    ProjekteStringGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ProjekteStringGrid->verticalHeader()->hide();
    // Rows of one fixed height let visibleRows find their number by a plain division.
    ProjekteStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ProjekteStringGrid->verticalHeader()->setDefaultSectionSize(
        qMax(16, fontMetrics().height() + 4));
    ProjekteStringGrid->horizontalHeader()->setDefaultSectionSize(128);
    ProjekteStringGrid->horizontalHeader()->setHighlightSections(false);
    // Paint, resize and tooltip events of a scroll area reach its viewport, not the table itself,
    // so the filter has to sit there.
    ProjekteStringGrid->viewport()->installEventFilter(this);
    for (int column = 0; column < ProjectsList::kFirstVisibleColumn; ++column)
        ProjekteStringGrid->setColumnHidden(column, true);

    // A refill moves the scroll bar too; only the dealer's scrolling asks for another window.
    connect(ProjekteStringGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_loading)
            requestLoad(true);
    });
    // Only a row the dealer selected counts; the focus alone sets a current row but selects none.
    connect(ProjekteStringGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                if (m_loading)
                    return;
                const QModelIndexList rows = ProjekteStringGrid->selectionModel()->selectedRows();
                if (rows.isEmpty())
                    m_list->clearSelection(); // the dealer took it back
                else
                    m_list->selectRow(m_grid->gridRow(rows.first().row()));
                offerCopies();
            });
    connect(ProjekteStringGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // A row without an id holds no project, so a double click on it opens nothing.
        const QString id = m_grid->cell(ProjectsList::ColumnId, m_grid->gridRow(index.row()));
        if (!id.isEmpty())
            Q_EMIT projectOpened(id.toLongLong());
    });
    connect(ProjekteErstellenBitBtn, &QPushButton::clicked, this,
            &ProjectsPage::projectCreationRequested);
    connect(AlsBestellungAction, &QAction::triggered, this,
            [this] { requestCopy(ProjectCopy::Kind::AsOrder); });
    connect(DuplizierenAction, &QAction::triggered, this,
            [this] { requestCopy(ProjectCopy::Kind::Duplicate); });
    // Each button stands for its action: it triggers it and is enabled with it.
    for (const auto &[button, action] : { std::pair { AlsBestellungBitBtn, AlsBestellungAction },
                                          std::pair { DuplizierenBitBtn, DuplizierenAction } }) {
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    }
    ProjekteStringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ProjekteStringGrid, &QWidget::customContextMenuRequested, this,
            &ProjectsPage::showGridMenu);
    // Called only after the buttons are tied to their actions: actions start enabled, and with no
    // project selected this disables them, which the buttons learn through enabledChanged.
    offerCopies();
    connect(ResetBitBtn, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { ResetBitBtnClick(); }); });
    connect(ProjekteLoeschenBitBtn, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { ProjekteLoeschenBitBtnClick(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(ProjekteGroupBox);
    layout->addWidget(ProjekteStringGrid, 1);
}

// Defined here, where StringGrid and ProjectsList are complete types, as their unique_ptr members
// need in order to delete them.
ProjectsPage::~ProjectsPage() = default;

void ProjectsPage::LoadProjectsPage(bool force)
{
    if (m_loading)
        return; // the grid scrolls while it is refilled; that load is queued, not run inside
    m_loading = true;
    // Runs on every way out, an exception included; a flag left set would block all later loads
    // and make the page ignore the dealer's selections.
    const auto done = qScopeGuard([this] {
        m_loading = false;
        showSelection();
    });
    // Turns the scroll position into a grid row, which counts the fixed rows too: with one fixed
    // row and 40 rows scrolled past, the top row is 41. An empty grid asks from 0.
    const int topRow = m_grid->gridRowCount() == 0
        ? 0
        : ProjekteStringGrid->verticalScrollBar()->value() + m_grid->fixedRows();
    // A grid lower than one row still asks for one, which the portal accepts.
    m_list->LoadProjectsPage(force, topRow, qMax(1, visibleRows()));
}

void ProjectsPage::requestLoad(bool force)
{
    m_pendingLoad->request(force);
}

// Only sets the flag and asks for a repaint; eventFilter requests the load when the viewport is
// really painted. On a tab that is not showing, the flag waits until the tab is opened.
void ProjectsPage::loadOnFirstPaint()
{
    m_list->FirstPaintPending = true;
    ProjekteStringGrid->viewport()->update();
}

// The height includes the header, so the result can be a little more than the rows that fit: 400
// pixels at 19 a row give 21. Below one row's height it is 0.
int ProjectsPage::visibleRows() const
{
    return ProjekteStringGrid->height()
        / ProjekteStringGrid->verticalHeader()->defaultSectionSize();
}

// The highlight follows the selected project to the row it is in now, or goes with it.
void ProjectsPage::showSelection()
{
    const int row = m_list->selectedRow();
    // Both calls below report selectionChanged at once. Unguarded, clearing the highlight would
    // reach the handler and make m_list forget its project as well.
    m_loading = true; // not the dealer's selection
    if (row < 0)
        ProjekteStringGrid->clearSelection();
    else
        ProjekteStringGrid->selectRow(m_grid->modelRow(row));
    m_loading = false;
    // The selection handler returned early under m_loading, so the actions are brought up to date
    // here.
    offerCopies();
}

// Only a quote can be turned into an order, while any selected project can be duplicated. The
// buttons follow their actions.
void ProjectsPage::offerCopies()
{
    const std::optional<ProjectsList::SelectedProject> &project = m_list->selectedProject();
    const bool quote = project && ProjectCopy::isQuote(project->document);
    AlsBestellungAction->setEnabled(quote);
    DuplizierenAction->setEnabled(project.has_value());
}

void ProjectsPage::requestCopy(ProjectCopy::Kind kind)
{
    if (const std::optional<ProjectsList::SelectedProject> &project = m_list->selectedProject())
        Q_EMIT projectCopyRequested(project->id.toLongLong(), kind);
}

// A right click selects the project under the pointer, as a left click would, and offers what
// can be made of it.
void ProjectsPage::showGridMenu(const QPoint &at)
{
    // The position is in the viewport's coordinates, which is what indexAt expects and why the
    // menu is mapped from the viewport below.
    const QModelIndex index = ProjekteStringGrid->indexAt(at);
    if (!index.isValid()
        || m_grid->cell(ProjectsList::ColumnId, m_grid->gridRow(index.row())).isEmpty())
        return;
    // Runs the selection handler before the menu is built, so m_list already holds this project
    // and the actions are enabled to suit it.
    ProjekteStringGrid->selectRow(index.row());
    // The menu borrows the two actions; they belong to the page and outlast it.
    QMenu menu(this);
    menu.addAction(AlsBestellungAction);
    menu.addAction(DuplizierenAction);
    menu.exec(ProjekteStringGrid->viewport()->mapToGlobal(at));
}

bool ProjectsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ProjekteStringGrid->viewport()) {
        if (event->type() == QEvent::ToolTip) {
            // What the mark of an order in doubt means, and what to do.
            const auto *help = static_cast<QHelpEvent *>(event);
            const QModelIndex index = ProjekteStringGrid->indexAt(help->pos());
            const QString doubt = index.isValid()
                ? m_grid->cell(ProjectsList::ColumnOrderInDoubt, m_grid->gridRow(index.row()))
                : QString();
            if (doubt.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), doubt, ProjekteStringGrid->viewport());
            // The tooltip event ends here, so the table shows no tooltip of its own.
            return true;
        }
        // The flag is cleared first, so that later paints do not ask again. The resize branch
        // needs an earlier load: with 20 rows loaded, a grid grown to 570 pixels at 19 a row has
        // room for 30 and asks again.
        if (event->type() == QEvent::Paint && m_list->FirstPaintPending) {
            m_list->FirstPaintPending = false;
            requestLoad(false);
        } else if (event->type() == QEvent::Resize && m_list->LoadedFirstRow >= 0
                   && visibleRows() > m_list->LoadedRowCount) {
            // The grid grew (or was first laid out on its tab): fill the rows that came into view.
            requestLoad(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProjectsPage::ResetBitBtnClick()
{
    m_list->resetOrder();
    LoadProjectsPage(true);
    // Comes last, since the load above still used the old scroll position. If the bar moves now,
    // its handler requests the window at the top.
    ProjekteStringGrid->scrollToTop();
}

void ProjectsPage::ProjekteLoeschenBitBtnClick()
{
    // A copy, not a reference into m_list, so id, document and date stay the same while the
    // question is open and the project is deleted.
    const auto project = m_list->selectedProject();
    if (!project)
        return;
    if (m_prompts.riskyQuestion(QStringLiteral("Projekt : ") + project->document + u' '
                                    + project->date,
                                QStringLiteral("Möchten Sie dieses Projekt wirklich Löschen ?"))) {
        m_list->deleteProject(project->id);
    }
    // Reloads after a refusal too; only a missing selection leaves the list as it is.
    LoadProjectsPage(true);
}

// The leading :: picks the free function; without it the name would find this member. Section and
// first column match those in saveColumnWidths, so what that writes is read back here.
void ProjectsPage::restoreColumnWidths()
{
    ::restoreColumnWidths(*ProjekteStringGrid, m_datenModul.DesignIni(), DesignSettings::Projekte,
                          ProjectsList::kFirstVisibleColumn);
}

void ProjectsPage::saveColumnWidths()
{
    ::saveColumnWidths(*ProjekteStringGrid, m_datenModul.DesignIni(), DesignSettings::Projekte,
                       ProjectsList::kFirstVisibleColumn);
}
