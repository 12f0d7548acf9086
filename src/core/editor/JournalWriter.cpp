#include "core/editor/JournalWriter.h"

#include "core/answers/Errors.h"
#include "core/common/Log.h"
#include "core/editor/ProjectJournal.h"

namespace {

// A command's last cells are painted before its state is written.
constexpr int kSettleMs = 100;
constexpr int kIntervalMs = 1000;

} // namespace

JournalWriter::JournalWriter(std::function<ProjectHeader()> shownHeader, const StringGrid &grid,
                             QObject *parent)
    : QObject(parent)
    , m_shownHeader(std::move(shownHeader))
    , m_grid(grid)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &JournalWriter::write);
}

JournalWriter::~JournalWriter() = default;

void JournalWriter::open(std::unique_ptr<ProjectJournal> journal)
{
    m_timer.stop();
    m_journal = std::move(journal);
    m_sinceWritten.invalidate();
    m_kept = true; // a new project's journal starts afresh
}

void JournalWriter::changed()
{
    if (!m_journal || m_timer.isActive())
        return;
    const qint64 sinceWritten = m_sinceWritten.isValid() ? m_sinceWritten.elapsed() : kIntervalMs;
    m_timer.start(int(qMax<qint64>(kSettleMs, kIntervalMs - sinceWritten)));
}

void JournalWriter::discard()
{
    m_timer.stop();
    if (m_journal)
        m_journal->remove();
}

void JournalWriter::close()
{
    m_timer.stop();
    m_journal.reset();
}

void JournalWriter::write()
{
    if (!m_journal)
        return;
    try {
        m_journal->write(m_shownHeader(), m_grid,
                         m_typing ? m_typing() : QList<ProjectJournal::OpenCell>());
        setKept(true, QString());
    } catch (const QuendraError &error) {
        // The dealer's work is still in the editor; the journal only guards against a crash.
        setKept(false, error.message());
    }
    m_sinceWritten.start();
}

void JournalWriter::setKept(bool kept, const QString &why)
{
    if (std::exchange(m_kept, kept) == kept)
        return; // told once, not at every write
    if (!kept)
        qCWarning(lcEditor).noquote() << "journal not written:" << why;
    if (m_keptChanged)
        m_keptChanged(kept, why);
}
