/*
 * Runs a local TLS server that replies with prepared answers and connects the program's own client
 * objects to it. A test stores an answer or an effect under a path; each GET or POST then reaches
 * serve(), which counts the hit, looks both up, waits, runs the effect and replies. Server threads
 * and the test share the maps, so a mutex guards them, while atomics track how many requests run
 * at once.
 */
#include "CannedPortal.h"

#include "PortalSession.h"
#include "ProgramFolder.h"

#include <chrono>
#include <stdexcept>
#include <thread>

const std::string CannedPortal::kProjectsPath
    = "programm/funktionen_xml/projekte/projekte_anzeigen.php";

// The claimed count is written as given and need not match the records: "5" with 2 records
// announces five and delivers two.
std::string CannedPortal::projectsAnswer(const std::string &claimed, int records)
{
    std::string xml = "<Projekte><Kopf><Datensaetze>" + claimed + "</Datensaetze>"
        + "<DatensaetzeGefiltert>" + claimed + "</DatensaetzeGefiltert>"
        + "<Fehler>0</Fehler><Fehlermeldung></Fehlermeldung></Kopf>";
    for (int id = 1; id <= records; ++id)
        xml += "<Projekt><ID>" + std::to_string(id)
            + "</ID><Dokumentenbezeichnung>Angebot</Dokumentenbezeichnung><Datum>01.12.2026"
              "</Datum><FarbeSchrift>0</FarbeSchrift><FarbeHintergrund>0</FarbeHintergrund>"
              "<Kundenanschrift/><Komission/><BetragNetto>0,00</BetragNetto><Sachbearbeiter/>"
              "<Lieferart>0</Lieferart></Projekt>";
    return xml + "</Projekte>";
}

CannedPortal::CannedPortal()
    : m_server(m_tls.filePath(QStringLiteral("tls")).toStdString())
{
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        serve(request, response);
    };
    m_server.server().Get(R"(/.*)", handler);
    m_server.server().Post(R"(/.*)", handler);
    // Must run before the client is set up, which needs the server's address, port and
    // fingerprint.
    m_server.start();

    if (!createInFolder(datenModul, m_home.path(), prompts))
        throw std::runtime_error("canned portal: no program folder");
    datenModul.Webroot = QString::fromStdString(m_server.baseUrl());
    trusted = std::make_unique<TrustedCertificates>(datenModul.UserIni());
    trusted->trust(TrustedCertificates::hostKey(QStringLiteral("127.0.0.1"), m_server.port()),
                   QString::fromStdString(m_server.fingerprint()));
    notice.cancelWhenShown = true; // a failure gives up at once instead of repeating
    datenModul3 = std::make_unique<TDatenModul3>(*trusted, notice);
    datenModul3->setSlowAnswerMs(kNoSlowNoticeMs);
    datenModul3->setRetryPauseMs(10);
    portal = std::make_unique<Portal>(datenModul, *datenModul3, prompts);
}

CannedPortal::~CannedPortal()
{
    // The client's kept-alive connections close first, so that the server need not wait them out.
    portal.reset();
    // Goes after the portal, which was built on a reference to it.
    datenModul3.reset();
}

void CannedPortal::answer(const std::string &path, std::string body, std::string contentType,
                          int status, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_answers[path] = { std::move(body), std::move(contentType), status, delayMs };
}

void CannedPortal::afterServing(const std::string &path, std::function<void()> effect)
{
    std::lock_guard lock(m_mutex);
    m_effects[path] = std::move(effect);
}

int CannedPortal::hits(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_hits.find(path);
    return found == m_hits.end() ? 0 : found->second;
}

void CannedPortal::serve(const httplib::Request &request, httplib::Response &response)
{
    const int atOnce = ++m_atOnce;
    // Raises the maximum without a lock. A failed exchange reloads "most", so the loop ends once
    // another thread has stored an equal or higher value.
    for (int most = m_mostAtOnce;
         atOnce > most && !m_mostAtOnce.compare_exchange_weak(most, atOnce);)
        ;
    std::string path = request.path;
    // Keys have no leading slash: "//programm/x" becomes "programm/x".
    path.erase(0, path.find_first_not_of('/'));
    // The reply for a path without an answer, whose hit still counts.
    Canned canned { "", "text/plain", 404, 0 };
    std::function<void()> effect;
    {
        // Copies are taken so that the lock is free during the delay and an effect may itself call
        // answer().
        std::lock_guard lock(m_mutex);
        ++m_hits[path];
        if (const auto found = m_answers.find(path); found != m_answers.end())
            canned = found->second;
        if (const auto found = m_effects.find(path); found != m_effects.end())
            effect = found->second;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(canned.delayMs));
    // Runs before the handler returns, so the effect is complete when the client receives the
    // reply.
    if (effect)
        effect();
    response.status = canned.status;
    response.set_content(canned.body, canned.contentType);
    --m_atOnce;
}
