#pragma once

#include "ScriptedPrompts.h"
#include "ScriptedRetryNotice.h"
#include "TestHttpsServer.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/TDatenModul.h"

#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// A portal of canned answers for faults the demo portal never makes: each path answers what the
// test put there (GET and POST alike), after an optional delay; requests are counted. Comes with
// the program's data modules in a fresh program folder, the portal's certificate pinned.
class CannedPortal
{
public:
    CannedPortal();
    ~CannedPortal();

    // path as the client joins it below Webroot, without the leading slash
    void answer(const std::string &path, std::string body,
                std::string contentType = "text/plain; charset=UTF-8", int status = 200,
                int delayMs = 0);
    // Runs each time a request to path has been answered (after its delay), in the server's
    // thread: the portal's own work, which goes on whether the client still waits or not.
    void afterServing(const std::string &path, std::function<void()> effect);
    int hits(const std::string &path) const;
    // The most requests the portal was answering at the same moment.
    int mostAtOnce() const { return m_mostAtOnce; }

    QString home(const QString &name) const { return m_home.filePath(name); }

    // The path of the projects list, and its answer claiming a count and holding some records.
    static const std::string kProjectsPath;
    static std::string projectsAnswer(const std::string &claimed, int records);

    ScriptedPrompts prompts;
    ScriptedRetryNotice notice;
    TDatenModul datenModul;
    std::unique_ptr<TrustedCertificates> trusted;
    std::unique_ptr<TDatenModul3> datenModul3;
    std::unique_ptr<Portal> portal;

private:
    struct Canned
    {
        std::string body;
        std::string contentType;
        int status = 200;
        int delayMs = 0;
    };
    void serve(const httplib::Request &request, httplib::Response &response);

    QTemporaryDir m_home;
    QTemporaryDir m_tls;
    mutable std::mutex m_mutex;
    std::map<std::string, Canned> m_answers;
    std::map<std::string, int> m_hits;
    std::map<std::string, std::function<void()>> m_effects;
    std::atomic<int> m_atOnce { 0 };
    std::atomic<int> m_mostAtOnce { 0 };
    // Last: it stops, and its handlers end, before what they use goes.
    TestHttpsServer m_server;
};
