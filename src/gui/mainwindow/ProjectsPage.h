#pragma once

#include <QWidget>
#include <memory>

class ActionRunner;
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
// create, delete and reset. Loads that the grid asks for (it came into view, grew or scrolled)
// wait until no request is under way and no modal window is open.
class ProjectsPage : public QWidget
{
    Q_OBJECT

public:
    ProjectsPage(Portal &portal, QWidget *parent = nullptr);
    ~ProjectsPage() override;

    QGroupBox *ProjekteGroupBox;
    QPushButton *ProjekteErstellenBitBtn;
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestLoad(bool force);
    void showSelection();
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
