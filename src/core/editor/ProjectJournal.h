#pragma once

#include "core/editor/ProjectHeader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class PositionGrid;
class Prompts;
class StringGrid;

// The project as the editor shows it while it holds unsaved changes (header, addresses, every
// position row's cells), kept in a file of the program folder so that a crash or a killed
// program loses at most the last second of the dealer's work. One file per dealer and project.
// The work is kept with the state of the project it began from, so that it is never put back
// over work saved since from elsewhere. That no second instance edits the same project is
// ProjectInstanceLock's.
class ProjectJournal
{
public:
    // The project as it was loaded (or last saved), on which portal, by which dealer.
    struct Origin
    {
        QString fingerprint;
        QString portal;
        QString dealer;
        bool operator==(const Origin &) const = default;
    };
    // A digest of what a save of this header and these positions would send.
    static QString fingerprint(const ProjectHeader &header, const QString &betragNetto,
                               const PositionGrid &positions);

    // A cell of what the dealer is typing, its text not yet in the grid.
    struct OpenCell
    {
        int row = 0;
        int column = 0;
        QString text;
    };

    struct State
    {
        ProjectHeader header;
        QList<QStringList> rows; // grid rows from 1 on, every column's cell
        QDateTime written;
        Origin origin;
    };
    // What a journal file holds, or why it cannot be taken (torn, or of another format).
    struct Kept
    {
        std::optional<State> state;
        QString problem;
    };

    ProjectJournal(const QString &programDir, const QString &dealer, qlonglong projectId);
    ~ProjectJournal();

    // The folder of the journals in the program folder.
    static QString folder(const QString &programDir);

    const QString &filePath() const { return m_file; }
    bool exists() const;

    // The state the work begins from, written with it. Worked out when first needed, so that
    // opening a project without kept work does not wait for the digest.
    using OriginSource = std::function<Origin()>;
    void setOrigin(OriginSource source)
    {
        m_originSource = std::move(source);
        m_origin.reset();
    }

    // Writes the header and the grid's rows up to the last one holding anything, with the cells
    // being typed into over them, atomically. Throws FileError.
    void write(const ProjectHeader &header, const StringGrid &grid,
               const QList<OpenCell> &typing = {}) const;
    Kept read() const;
    // The work is saved or deliberately dropped.
    void remove() const;
    // Moves the file aside, replacing an earlier copy set aside; returns where it went.
    QString setAside() const;

    // What the dealer chose for the work kept: nothing, to put it back into the project, or,
    // for a project saved elsewhere since, to open it as a new project.
    struct Offered
    {
        enum class Choice { Nothing, Restore, AsNewProject };
        Choice choice = Choice::Nothing;
        State state;
    };
    // Offers the work kept here back to the dealer opening the project, whose state as loaded is
    // the origin set. A file that cannot be read is set aside and he is told so; a declined
    // offer sets it aside too (one copy stays, never deleted unasked), and so does work taken
    // into a new project.
    Offered offer(Prompts &prompts, const QString &caption) const;

    // What the dealer is asked when he opens a project whose journal was written then, and
    // when the project was saved elsewhere since.
    static QString restoreQuestion(const QDateTime &written);
    static QString savedElsewhereQuestion(const QDateTime &written);

    // The fields of a kept header the dealer enters: commission, clerk, delivery type and
    // address. The others stay as the portal says.
    static void takeEditedFields(ProjectHeader &header, const ProjectHeader &kept);

private:
    const Origin &origin() const;

    QString m_file;
    OriginSource m_originSource;
    mutable std::optional<Origin> m_origin;
};
