#pragma once

#include "core/editor/PositionClipboard.h"
#include "core/editor/ProjectCopy.h"
#include "core/editor/ProjectHeader.h"
#include "core/editor/ProjectJournal.h"
#include "core/editor/ProjectOrder.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <functional>
#include <memory>
#include <optional>

class ArticlePicker;
class DeliveryAddresses;
class EditHistory;
class JournalWriter;
class MultiEntry;
class Portal;
class PositionCommands;
class PositionEditing;
class PositionGrid;
class PositionPricing;
class ProjectDocument;
class ProjectInstanceLock;
class Prompts;
class PropertyPrompt;
class StringGrid;
class TDatenModul;
class TextPrompt;

// One opened project as the dealer works on it: the header and positions, the lock it holds on
// the portal, the undo history, the journal of unsaved work, saving, ordering and giving the
// lock back. The editor window shows a session and hands it the dealer's changes; the session
// needs no window. One session serves the whole run, each opening starting afresh.
class ProjectSession : public QObject
{
    Q_OBJECT

public:
    enum OpenMode { FromList = 0, JustCreated = 1 };

    ProjectSession(Portal &portal, PropertyPrompt &properties, ArticlePicker &picker,
                   TextPrompt &texts);
    ~ProjectSession() override;

    // The header (taking the lock), the positions, and the unsaved work an earlier run kept.
    // False when nothing was opened: the dealer has been told why, and a lock taken is back.
    bool open(qlonglong projectId, OpenMode mode);
    // Makes a new project from the source; nothing when none was made (the dealer was told).
    std::optional<ProjectCopy::Copied> copy(qlonglong sourceId, ProjectCopy::Kind kind,
                                            const ProjectCopy::Progress &progress);
    // Opens a new project with what the copy could not save shown unsaved.
    bool openCopy(const ProjectCopy::Copied &copied);

    // "Speichern": false when the portal refused (its message has been shown).
    bool save();
    // Before the open project is closed: unsaved changes are saved, dropped or kept open as the
    // dealer answers. False when the project stays open.
    bool settleChanges(const QString &caption, const QString &question);
    // Closes the project: the lock goes back, the journal stays as it is, the history goes.
    void close();

    // A dealer's change: work (none for a header field typed on the page) runs guarded; the
    // positions are then recalculated and what changed becomes one undo step named label.
    void makeChange(const QString &label, const std::function<void()> &work, bool joins = false);
    // Cells the dealer wrote, typed or pasted, each with its text before: completed in the rows
    // they are in by now, as one change named label. "Abbrechen" in the retry notice ends it
    // and puts back the cells not completed.
    void completeCells(const QString &label, const QList<QPersistentModelIndex> &cells,
                       const QStringList &before);
    // "Einfügen" of the positions copied, within a change: the articles priced anew, the dealer
    // told in one window which of them kept the copied amount and why.
    void pastePositions(int row, const std::function<void(int done)> &progress = {});
    void undo();
    void redo();
    // The header fields as typed on the page.
    void enterHeader(const ProjectHeader &typed);
    // A cell of the grid as it is being typed, before it is written: a text is kept in the
    // journal with the rest.
    struct TypedCell
    {
        int row = 0;
        int column = 0;
        QString text;
    };
    using Typing = std::function<std::optional<TypedCell>()>;
    void setTyping(Typing typing) { m_typing = std::move(typing); }
    void typed();
    // The delivery address: one of the dealer's addresses by its id, or none.
    void chooseAddress(const QString &addressId);
    void removeAddress();

    // Orders the project, saved first; the dealer has been told whatever is not a plain success.
    ProjectOrder::State order();
    // An editable project opened, and no order of this opening that arrived or may have.
    bool mayOrder() const;

    qlonglong id() const { return m_id; }
    OpenMode openMode() const { return m_openMode; }
    bool isOpen() const { return m_opened; }
    bool isEditable() const { return m_editable; }
    // Changes since the project was loaded or saved that are not undone.
    bool isModified() const;
    const ProjectHeader &header() const { return m_header; }
    // "Quendra - Tellaro - Projekte - " and the designation.
    QString caption() const;
    // The net total as the editor shows it: two decimals.
    const QString &totalText() const { return m_totalText; }
    QString lockIdentity() const;

    StringGrid &grid() { return *m_grid; }
    PositionGrid &positions() { return *m_positions; }
    EditHistory &history() { return *m_history; }
    PositionEditing &editing() { return *m_editing; }
    PositionCommands &commands() { return *m_commands; }
    MultiEntry &multiEntry() { return *m_multiEntry; }
    PositionClipboard &clipboard() { return m_clipboard; }
    DeliveryAddresses &addresses() { return *m_addresses; }

Q_SIGNALS:
    // The header changed other than by typing on the page: an opening, undo, a restore.
    void headerChanged(const ProjectHeader &header);
    void totalChanged(const QString &total);
    void editableChanged(bool editable);
    // One line on how the work stands: saved, not saved, a journal that cannot be written.
    void statusChanged(const QString &status);
    // A new project was made on the portal; the projects list has one more.
    void projectCreated(qlonglong projectId);

private:
    bool loadPositions();
    // The journal of an editable project: its lock, and the work an earlier run kept.
    void openJournal();
    void offerJournal();
    // Work kept for a project saved elsewhere since goes into a new project.
    void openKept(const ProjectHeader &header, const QList<QStringList> &rows);
    // The project as loaded or last saved, for the journal.
    void keepOrigin();
    // What is being typed, as the journal keeps it.
    QList<ProjectJournal::OpenCell> typedCells() const;
    QString status() const;
    void setEditable(bool editable);
    // "Bestellt: Projekt Nr. 17, 1234,50 € netto, Lieferung an …": the confirmation of an order.
    QString orderedText() const;
    // Only shown from now on, and the status says why.
    void makeReadOnly(const QString &why);
    void recalculate();
    // The history took a step or went back or forth: the journal follows the undo stack.
    void stepped();
    void showHeader(const ProjectHeader &header);
    // The positions a change that failed half-way left behind, for the dealer to check.
    void tellUnfinished(const QString &label);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    std::unique_ptr<StringGrid> m_grid;
    std::unique_ptr<PositionGrid> m_positions;
    std::unique_ptr<ProjectDocument> m_document;
    std::unique_ptr<ProjectOrder> m_order;
    std::unique_ptr<DeliveryAddresses> m_addresses;
    std::unique_ptr<PositionPricing> m_pricing;
    std::unique_ptr<PositionEditing> m_editing;
    std::unique_ptr<PositionCommands> m_commands;
    std::unique_ptr<MultiEntry> m_multiEntry;
    std::unique_ptr<ProjectCopy> m_copy;
    std::unique_ptr<JournalWriter> m_journal;
    std::unique_ptr<EditHistory> m_history;
    std::unique_ptr<ProjectInstanceLock> m_instanceLock; // while this instance edits it
    PositionClipboard m_clipboard; // kept for the whole run, across projects
    ProjectHeader m_header;
    qlonglong m_id = 0;
    OpenMode m_openMode = FromList;
    bool m_opened = false; // a project is shown whose lock may be ours
    bool m_editable = true;
    bool m_heldElsewhere = false; // another instance of the program edits it on this computer
    bool m_journalFailing = false;
    QString m_readOnlyReason; // for the status line
    QString m_totalText;
    Typing m_typing;
};
