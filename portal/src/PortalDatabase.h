#pragma once

#include <SQLiteCpp/SQLiteCpp.h>
#include <mutex>
#include <string>

namespace portal {

// The portal's SQLite database. Requests run on several threads; every use takes the lock.
class PortalDatabase
{
public:
    explicit PortalDatabase(const std::string &path);

    // True when the schema was created by this start (an empty database).
    bool isNew() const { return m_isNew; }

    template<typename Work> auto locked(Work &&work)
    {
        std::lock_guard lock(m_mutex);
        return work(m_db);
    }

    SQLite::Database &unlocked() { return m_db; }

private:
    SQLite::Database m_db;
    std::mutex m_mutex;
    bool m_isNew = false;
};

// Case folding for searches, Unicode-aware (SQLite's lower() knows ASCII only).
std::string foldCase(const std::string &text);

} // namespace portal
