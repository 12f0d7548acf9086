#pragma once

#include "core/documents/PrintData.h"
#include "core/editor/ProjectCopy.h"
#include "core/editor/ProjectOrder.h"
#include "core/editor/ProjectSession.h"

#include <QDialog>
#include <memory>
#include <optional>

class ActionRunner;
class AddressesPage;
class BrowserPicker;
class MasterDataPage;
class PositionButtons;
class PositionsGridView;
class PositionsPage;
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
struct ProjectHeader;

// The project editor: the window of a project's session, with its pages "Stammdaten",
// "Adressen" and "Positionen" and the print preview. One instance serves the whole run; each
// opening loads the project anew and takes its lock, closing gives the lock back.
class TProjekteEditForm : public QDialog
{
    Q_OBJECT

public:
    enum OpenModes {
        FromList = ProjectSession::FromList,
        JustCreated = ProjectSession::JustCreated
    };

    TProjekteEditForm(Portal &portal, TArtikelForm &browser, QWidget *parent = nullptr);
    ~TProjekteEditForm() override;

    // Loads the project and shows it maximized and modally until it is closed. False when the
    // portal refused the header: its message has been shown and nothing was opened.
    bool openProject(qlonglong projectId, int openMode);
    // The opening alone: the session opens the project and the window shows it.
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
    TProjekteEditFormPositionenEigenschaften *Eigenschaften;
    TProjekteEditFormPositionenText *TextDialog;
    MasterDataPage *StammdatenPage;
    AddressesPage *AdressenPage;
    PositionsPage *PositionenPage;
    // The positions page's own widgets, by the names the editor has always given them.
    PositionButtons *PositionenButtons;
    PositionsGridView *PositionenStringGrid;
    QLineEdit *BetragNettoEdit;
    QAction *UndoAction;
    QAction *RedoAction;
    TProjekteEditFormPositionenMulti *MultiDialog;
    QLabel *StatusLabel;
    TProjekteEditFormDruckvorschauFastReport *Druckvorschau;

    ProjectSession &session() { return *m_session; }
    qlonglong projectId() const { return m_session->id(); }
    bool isEditable() const { return m_session->isEditable(); }
    const ProjectHeader &header() const { return m_session->header(); }
    StringGrid &positions() { return m_session->grid(); }
    bool isModified() const { return m_session->isModified(); }
    void showPage(const QString &name);
    QString currentPage() const;

Q_SIGNALS:
    // A new project was made on the portal; the projects list has one more.
    void projectCreated(qlonglong projectId);

protected:
    void done(int result) override;

private:
    // Before an opening: the first page, the page list, the columns as the dealer sized them.
    void prepareOpening();
    // After it: the caption and the commands of the project's kind.
    void showOpened();
    void setEditable(bool editable);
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
    // Takes what is typed into an open cell and completes every typed cell now.
    void finishTyping();

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    std::unique_ptr<BrowserPicker> m_picker;
    std::unique_ptr<ProjectSession> m_session;
    struct PendingCopy
    {
        qlonglong source;
        ProjectCopy::Kind kind;
    };
    std::optional<PendingCopy> m_pendingCopy;
    bool m_closing = false;
    ActionRunner *m_runner;
};
