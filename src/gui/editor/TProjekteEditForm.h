#pragma once

#include "core/documents/PrintData.h"
#include "core/editor/PositionClipboard.h"
#include "core/editor/ProjectCopy.h"
#include "core/editor/ProjectDocument.h"
#include "core/editor/ProjectHeader.h"
#include "core/editor/ProjectOrder.h"
#include "gui/editor/PositionButtons.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <functional>
#include <memory>
#include <optional>

class ActionRunner;
class AddressesPage;
class BrowserPicker;
class DeliveryAddresses;
class EditHistory;
class MasterDataPage;
class JournalWriter;
class MultiEntry;
class PositionCommands;
class PositionEditing;
class PositionGrid;
class PositionPricing;
class PositionsGridView;
class Prompts;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class StringGrid;
class TArtikelForm;
class TDatenModul;
class Portal;
class TProjekteEditFormPositionenEigenschaften;
class TProjekteEditFormPositionenMulti;
class TProjekteEditFormPositionenText;
class TProjekteEditFormDruckvorschauFastReport;

// The project editor: header, delivery address and positions of one quote or order, saved as a
// whole. One instance serves the whole run; each opening loads the project anew and takes its
// lock, closing gives the lock back.
class TProjekteEditForm : public QDialog
{
    Q_OBJECT

public:
    enum OpenModes { FromList = 0, JustCreated = 1 };

    TProjekteEditForm(Portal &portal, TArtikelForm &browser, QWidget *parent = nullptr);
    ~TProjekteEditForm() override;

    // Loads the project and shows it maximized and modally until it is closed. False when the
    // portal refused the header: its message has been shown and nothing was opened.
    bool openProject(qlonglong projectId, int openMode);
    // The opening sequence alone: header (taking the lock), read-only mode, positions.
    bool loadProject(qlonglong projectId, int openMode);
    // Makes a new project from the source (an order from a quote, or a duplicate) and opens it
    // as openProject does; false when none was made (the dealer has been told why).
    bool openCopy(qlonglong sourceId, ProjectCopy::Kind kind);

    // "Speichern": false when the portal refused (its message has been shown).
    bool save();
    // Orders the project shown, saved first, and reads back whether the order arrived; the
    // dealer has been told whatever is not a plain success.
    ProjectOrder::State order();
    // Whether "Bestellen" may send an order: an editable project, and no order of this opening
    // that arrived or may have.
    bool mayOrder() const;
    // What a document of the project prints, as the window shows it now, saved or not.
    DocumentSnapshot documentSnapshot() const;

    QPushButton *SpeichernZurueckButton;
    QPushButton *SpeichernButton;
    QPushButton *ZurueckButton;
    QPushButton *AlsBestellungButton; // shown for a quote
    QPushButton *DuplizierenButton;
    QListWidget *ProjekteListBox;
    QStackedWidget *NavNotebook;
    MasterDataPage *StammdatenPage;
    AddressesPage *AdressenPage;
    PositionButtons *PositionenButtons;
    PositionsGridView *PositionenStringGrid;
    QLineEdit *BetragNettoEdit;
    QLabel *StatusLabel;
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z), named after the step they take.
    QAction *UndoAction;
    QAction *RedoAction;
    TProjekteEditFormPositionenEigenschaften *Eigenschaften;
    TProjekteEditFormPositionenText *TextDialog;
    TProjekteEditFormPositionenMulti *MultiDialog;
    TProjekteEditFormDruckvorschauFastReport *Druckvorschau;

    qlonglong ProjectId = 0;
    int OpenMode = FromList;
    bool Editable = true;
    bool IstAbgeschlossen = false;
    int CurrentRow = 1;
    int CurrentCol = 0;

    const ProjectHeader &header() const { return m_header; }
    StringGrid &positions() { return *m_grid; }
    bool isModified() const { return m_modified; }
    void showPage(const QString &name);
    QString currentPage() const;

Q_SIGNALS:
    // A new project was made on the portal; the projects list has one more.
    void projectCreated(qlonglong projectId);

protected:
    void done(int result) override;

private:
    QWidget *buildPositionsPage();
    // Loads the positions; false when they did not come (the dealer was told why).
    bool loadPositions(qlonglong projectId);
    // Unsaved changes kept from an earlier run are offered back.
    void offerJournal();
    void EnableEditing();
    void DisableEditing();
    void pageShown(int index);
    void showPrintPreview();
    // Maximized and modal until the dealer closes it; a copy he asked for in it is made then and
    // shown in its place.
    void showAndMakeCopies();
    // The copy, with its progress; nothing when no project was made.
    std::optional<ProjectCopy::Copied> makeCopy(qlonglong sourceId, ProjectCopy::Kind kind);
    // Opens the new project, with the positions the portal did not save shown unsaved.
    bool loadCopy(const ProjectCopy::Copied &copied);
    // Closes the project, after asking whether unsaved changes go into the copy, and makes the
    // copy from what the portal holds once the project is closed.
    void copyAfterClosing(ProjectCopy::Kind kind);
    void chooseAddress(int row);
    void removeAddress();
    void cellEdited(int row, int column, const QString &before);
    // Completes cells the dealer wrote, in the rows they are in by then, as one step.
    void completeCells(const QString &label, const QList<QPersistentModelIndex> &cells,
                       const QStringList &before);
    void runCommand(PositionCommand command);
    void runPositionCommand(PositionCommand command);
    void copyPositions();
    void undo();
    void redo();
    void showUndoTexts();
    void showGridMenu(const QPoint &at);
    // A dealer's change to the project runs in turn with the others, one after the other: a
    // change may wait for the portal, and meanwhile the dealer may complete further cells or
    // start a command. However it ends, the positions are then recalculated and what changed
    // becomes one undo step named label; header fields typed letter by letter join theirs.
    void runInTurn(const QString &label, std::function<void()> work, bool joins = false);
    void makeChange(const QString &label, const std::function<void()> &work, bool joins);
    // Takes what is typed into an open cell and completes every typed cell now, for what comes
    // next to see them.
    void finishTyping();
    void showTotal(double total);
    void changed();
    // The header as the dealer sees it, with what he typed on the page.
    ProjectHeader shownHeader() const;
    // The positions a change that failed half-way left behind, for the dealer to check.
    void tellUnfinished(const QString &label);

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    std::unique_ptr<StringGrid> m_grid;
    std::unique_ptr<PositionGrid> m_positions;
    std::unique_ptr<ProjectDocument> m_document;
    std::unique_ptr<ProjectOrder> m_order;
    std::unique_ptr<DeliveryAddresses> m_addresses;
    std::unique_ptr<BrowserPicker> m_picker;
    std::unique_ptr<PositionPricing> m_pricing;
    std::unique_ptr<PositionEditing> m_editing;
    std::unique_ptr<PositionCommands> m_commands;
    std::unique_ptr<MultiEntry> m_multiEntry;
    std::unique_ptr<JournalWriter> m_journal;
    std::unique_ptr<EditHistory> m_history;
    std::unique_ptr<ProjectCopy> m_copy;
    struct PendingCopy
    {
        qlonglong source;
        ProjectCopy::Kind kind;
    };
    std::optional<PendingCopy> m_pendingCopy;
    PositionClipboard m_clipboard; // kept for the whole run, across projects
    ProjectHeader m_header;
    bool m_opened = false; // a project is shown whose lock may be ours
    bool m_modified = false;
    bool m_closing = false;
    ActionRunner *m_runner;
};
