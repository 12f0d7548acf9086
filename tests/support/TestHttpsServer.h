#pragma once

#include "SelfSignedCertificate.h"

#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

// A real HTTPS server on a free loopback port, with a self-signed certificate made for the test.
class TestHttpsServer
{
public:
    explicit TestHttpsServer(const std::string &folder);
    ~TestHttpsServer();

    httplib::SSLServer &server() { return *m_server; }
    // Starts serving; register handlers before.
    void start();

    int port() const { return m_port; }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }
    const std::string &fingerprint() const { return m_fingerprint; }

private:
    portal::CertificateFiles m_files;
    std::string m_fingerprint;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};
