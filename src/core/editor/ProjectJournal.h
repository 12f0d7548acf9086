#pragma once

#include "core/editor/ProjectHeader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Prompts;
class StringGrid;

// The project as the editor shows it while it holds unsaved changes (header, addresses, every
// position row's cells), kept in a file of the program folder so that a crash or a killed
// program loses at most the last second of the dealer's work. One file per dealer and project.
class ProjectJournal
{
public:
    struct State
    {
        ProjectHeader header;
        QList<QStringList> rows; // grid rows from 1 on, every column's cell
        QDateTime written;
    };
    // What a journal file holds, or why it cannot be taken (torn, or of another format).
    struct Kept
    {
        std::optional<State> state;
        QString problem;
    };

    ProjectJournal(const QString &programDir, const QString &dealer, qlonglong projectId);

    const QString &filePath() const { return m_file; }
    bool exists() const;

    // Writes the header and the grid's rows up to the last one holding anything, atomically.
    // Throws FileError.
    void write(const ProjectHeader &header, const StringGrid &grid) const;
    Kept read() const;
    // The work is saved or deliberately dropped.
    void remove() const;
    // Moves the file aside, replacing an earlier copy set aside; returns where it went.
    QString setAside() const;

    // Offers the work kept here back to the dealer opening the project. A file that cannot be
    // read is set aside and he is told so; a declined offer sets it aside too (one copy stays,
    // never deleted unasked). The work to restore when he accepts.
    std::optional<State> offer(Prompts &prompts, const QString &caption) const;

    // What the dealer is asked when he opens a project whose journal was written then.
    static QString restoreQuestion(const QDateTime &written);

    // The fields of a kept header the dealer can change; the others stay as the portal says.
    static void takeEditedFields(ProjectHeader &header, const ProjectHeader &kept);

private:
    QString m_file;
};
