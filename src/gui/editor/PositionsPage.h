#pragma once

#include "gui/editor/PositionButtons.h"

#include <QPersistentModelIndex>
#include <QWidget>

class ActionRunner;
class ProjectSession;
class Prompts;
class PositionsGridView;
class QAction;
class QLineEdit;
class TProjekteEditFormPositionenMulti;

// The editor's page "Positionen": the command buttons, the grid, the net total and the undo
// actions. The dealer's typing, pasting and commands become changes of the session, each run in
// turn through the window's runner.
class PositionsPage : public QWidget
{
    Q_OBJECT

public:
    PositionsPage(ProjectSession &session, ActionRunner &runner, Prompts &prompts,
                  QWidget *parent = nullptr);

    PositionButtons *Buttons;
    PositionsGridView *Grid;
    QLineEdit *BetragNettoEdit;
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z), named after the step they take.
    QAction *UndoAction;
    QAction *RedoAction;
    TProjekteEditFormPositionenMulti *MultiDialog;

    // Takes what is typed into an open cell and completes every typed cell now, for what comes
    // next to see them.
    void finishTyping();
    void setEditable(bool editable);

Q_SIGNALS:
    // A line for the window's status: what a command did.
    void statusChanged(const QString &status);

private:
    // Completes cells the dealer wrote, in the rows they are in by then, as one step.
    void completeCells(const QList<QPersistentModelIndex> &cells, const QStringList &before,
                       bool pasted);
    void runCommand(PositionCommand command);
    void runPositionCommand(PositionCommand command);
    void copyPositions();
    void undo();
    void redo();
    void showUndoTexts();
    void showGridMenu(const QPoint &at);

    ProjectSession &m_session;
    ActionRunner &m_runner;
    Prompts &m_prompts;
};
