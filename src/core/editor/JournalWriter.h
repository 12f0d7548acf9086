#pragma once

#include "core/editor/ProjectHeader.h"
#include "core/editor/ProjectJournal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class StringGrid;

// Keeps the open project's journal up to date while it has unsaved changes: a change is written
// a moment after it, then at most about once a second, so that typing never waits for the disk
// and a crash loses at most the last second.
class JournalWriter : public QObject
{
public:
    JournalWriter(std::function<ProjectHeader()> shownHeader, const StringGrid &grid,
                  QObject *parent = nullptr);
    ~JournalWriter() override;

    // The cells of what is being typed, not yet in the grid: they are kept as well.
    using Typing = std::function<QList<ProjectJournal::OpenCell>()>;
    void setTyping(Typing typing) { m_typing = std::move(typing); }
    // Hears when the journal cannot be written (with the reason), and when it can again.
    using KeptChanged = std::function<void(bool kept, const QString &why)>;
    void onKeptChanged(KeptChanged keptChanged) { m_keptChanged = std::move(keptChanged); }

    // The journal of the project now open; null when none is kept (a project only shown).
    void open(std::unique_ptr<ProjectJournal> journal);
    ProjectJournal *journal() const { return m_journal.get(); }
    // The project changed: it is written soon.
    void changed();
    // The work was saved or deliberately dropped: the journal goes, nothing more is written.
    void discard();
    // The project closes with its journal as it is.
    void close();

private:
    void write();

    void setKept(bool kept, const QString &why);

    std::function<ProjectHeader()> m_shownHeader;
    const StringGrid &m_grid;
    Typing m_typing;
    KeptChanged m_keptChanged;
    std::unique_ptr<ProjectJournal> m_journal;
    QTimer m_timer;
    QElapsedTimer m_sinceWritten;
    bool m_kept = true;
};
