/*
 * Serves HTTPS from a background thread: the constructor prepares certificate and TLS, start()
 * binds then listens, and the destructor stops and joins.
 */
#include "TestHttpsServer.h"

#include <stdexcept>

TestHttpsServer::TestHttpsServer(const std::string &folder)
    : m_files(portal::ensureSelfSignedCertificate(folder, "Quendra Test"))
    , m_fingerprint(portal::certificateFingerprint(m_files.certificatePath))
    , m_server(std::make_unique<httplib::SSLServer>(m_files.certificatePath.c_str(),
                                                    m_files.keyPath.c_str()))
{
    if (!m_server->is_valid())
        throw std::runtime_error("test server: TLS setup failed");
}

void TestHttpsServer::start()
{
    // Bound on the calling thread, so port() and baseUrl() are valid once start() returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("test server: no free port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

TestHttpsServer::~TestHttpsServer()
{
    m_server->stop();
    // Not joinable if start() did not run or threw; destroying a joinable std::thread would
    // terminate the process.
    if (m_thread.joinable())
        m_thread.join();
}
