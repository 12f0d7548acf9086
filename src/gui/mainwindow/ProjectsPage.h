#pragma once

#include "core/editor/ProjectCopy.h"

#include <QWidget>
#include <memory>

class ActionRunner;
class QAction;
class FoldedLoad;
class ProjectsList;
class Prompts;
class QGroupBox;
class QPushButton;
class QTableView;
class StringGrid;
class TDatenModul;
class Portal;

// The tab "Projekte": the dealer's projects a visible window at a time, with the buttons to
// create, take over as an order, duplicate, delete and reset. Loads that the grid asks for (it came
// into view, grew or scrolled) wait until no request is under way and no modal window is open.
class ProjectsPage : public QWidget
{
    Q_OBJECT

public:
    ProjectsPage(Portal &portal, QWidget *parent = nullptr);
    ~ProjectsPage() override;

    QGroupBox *ProjekteGroupBox;
    QPushButton *ProjekteErstellenBitBtn;
    QPushButton *AlsBestellungBitBtn;
    QPushButton *DuplizierenBitBtn;
    // The same two in the grid's context menu; they follow the selected project.
    QAction *AlsBestellungAction;
    QAction *DuplizierenAction;
    QPushButton *ProjekteLoeschenBitBtn;
    QPushButton *ResetBitBtn;
    QTableView *ProjekteStringGrid;

    StringGrid &projectsGrid() { return *m_grid; }
    ProjectsList &projectsList() { return *m_list; }

    // Loads the visible window now; for handlers of the dealer's actions.
    void LoadProjectsPage(bool force);
    // The first load comes with the grid's first painting.
    void loadOnFirstPaint();
    // The grid's height in rows, the header row included.
    int visibleRows() const;

    void restoreColumnWidths();
    void saveColumnWidths();

Q_SIGNALS:
    // The dealer double-clicked a project to work on it.
    void projectOpened(qlonglong projectId);
    // "Erstellen".
    void projectCreationRequested();
    // "Als Bestellung übernehmen" or "Duplizieren" for the selected project.
    void projectCopyRequested(qlonglong sourceId, ProjectCopy::Kind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestLoad(bool force);
    void showSelection();
    // The copy commands are offered for the project selected: taking over as an order only for
    // a quote.
    void offerCopies();
    void requestCopy(ProjectCopy::Kind kind);
    void showGridMenu(const QPoint &at);
    void ResetBitBtnClick();
    void ProjekteLoeschenBitBtnClick();

    Portal &m_portal;

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    std::unique_ptr<StringGrid> m_grid;
    std::unique_ptr<ProjectsList> m_list;
    ActionRunner *m_runner;
    FoldedLoad *m_pendingLoad;
    bool m_loading = false;
};
