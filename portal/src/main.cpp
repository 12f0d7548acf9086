/*
 * Starts the portal: reads the options, prepares the data folder, certificate and database,
 * registers the endpoints and serves over TLS until a stop signal arrives. The stop signals are
 * blocked before any thread starts, and the port is bound before the address is printed. The
 * server, routes and request log refer to one another and live in the same block, which is left
 * only after listening has ended. Wrong options end the program with status 2, a failed start with
 * status 1.
 */
#include "Authenticator.h"
#include "DemoData.h"
#include "DemoFiles.h"
#include "Endpoints.h"
#include "PortalDatabase.h"
#include "Routes.h"
#include "SelfSignedCertificate.h"

#include <QGuiApplication>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

constexpr size_t kWorkers = 128;
// Used for writing as well as for reading.
constexpr std::chrono::seconds kReadTimeout { 5 };

struct Options
{
    // Empty means not given, which parseOptions refuses.
    std::string data;
    std::string requestLog;
    std::string host = "127.0.0.1";
    // With 0 the system picks a free port.
    int port = 8443;
    std::chrono::milliseconds delay { 0 };
};

// Does not return, so parseOptions can rely on a value being good after the check that calls it.
[[noreturn]] void usage(const std::string &problem)
{
    std::cerr << problem
              << "\nAufruf: quendra-portal --data ORDNER [--host 127.0.0.1] [--port 8443] "
                 "[--protokoll DATEI] [--verzoegerung MS]\n";
    std::exit(2);
}

Options parseOptions(int argc, char *argv[])
{
    Options options;
    // Options come as pairs of name and value; the loop steps over the name and argv[++i] over the
    // value. An option given twice keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            usage("Zu " + option + " fehlt der Wert.");
        const std::string value = argv[++i];
        if (option == "--data") {
            options.data = value;
        } else if (option == "--protokoll") {
            options.requestLog = value;
        } else if (option == "--host") {
            options.host = value;
        } else if (option == "--port") {
            try {
                options.port = std::stoi(value);
            } catch (const std::exception &) {
                usage("Ungültiger Port: " + value);
            }
            if (options.port < 0 || options.port > 65535)
                usage("Ungültiger Port: " + value);
        } else if (option == "--verzoegerung") {
            // Stays at -1 when stoi throws, so unreadable text and a number out of range end in
            // the same message.
            int milliseconds = -1;
            try {
                milliseconds = std::stoi(value);
            } catch (const std::exception &) {
            }
            if (milliseconds < 0 || milliseconds > 60000)
                usage("Ungültige Verzögerung (0 bis 60000 ms): " + value);
            options.delay = std::chrono::milliseconds(milliseconds);
        } else {
            usage("Unbekannte Option: " + option);
        }
    }
    if (options.data.empty())
        usage("--data fehlt.");
    return options;
}

// SIGINT and SIGTERM are taken by a thread of their own, which stops the server cleanly.
sigset_t blockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the one that starts it. Were a signal left unblocked in
    // some thread, it could be delivered there and end the process without a clean stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

} // namespace

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv);
    // Has to come before the application object and the server, as both may start threads.
    const sigset_t stopSignals = blockStopSignals();
    // Demo pictures and PDFs are painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform when this object is made, so the variable must be set before it.
    QGuiApplication application(argc, argv);

    try {
        std::filesystem::create_directories(options.data);
        // Replaces the folder's rights, also on one that existed before: only the owner may enter,
        // as the private key and the database lie in it.
        std::filesystem::permissions(options.data, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        const std::string files = options.data + "/files";
        const portal::CertificateFiles certificate
            = portal::ensureSelfSignedCertificate(options.data, "Quendra Demo-Portal");

        portal::PortalDatabase database(options.data + "/portal.db");
        // Demo data goes into a new database only, so that a restart keeps what dealers have
        // saved.
        if (database.isNew()) {
            std::cout << "Lege Demodaten in " << options.data << " an ..." << std::endl;
            // No request is served yet, so the database can be used here without its lock.
            portal::seedDemoData(database.unlocked());
            portal::writeDemoFiles(files, QUENDRA_PORTAL_TEMPLATE_DIR);
        }

        httplib::SSLServer server(certificate.certificatePath.c_str(), certificate.keyPath.c_str());
        // The constructor does not throw on an unusable certificate or key; it has to be asked.
        if (!server.is_valid())
            throw std::runtime_error("TLS-Einrichtung fehlgeschlagen");
        // A worker serves one connection from its TLS handshake on; clients that trickle
        // their requests in hold theirs until the read time-out. A dealer's office with a few
        // workstations, plus such clients, must not run out.
        server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
        server.set_read_timeout(kReadTimeout);
        server.set_write_timeout(kReadTimeout);
        // Small answers go out at once instead of waiting for the client's acknowledgement.
        server.set_tcp_nodelay(true);
        if (options.delay.count() > 0) {
            // Every answer leaves this much later, as from a portal on the internet, so that
            // what a dealer waits for can be measured on loopback.
            server.set_pre_routing_handler(
                [delay = options.delay](const httplib::Request &, httplib::Response &) {
                    // This holds the worker for the whole delay. Unhandled then passes the request
                    // on to its route.
                    std::this_thread::sleep_for(delay);
                    return httplib::Server::HandlerResponse::Unhandled;
                });
        }
        portal::Authenticator authenticator(database);
        portal::Routes routes(server, database, authenticator);
        // Routes keeps only a plain pointer to the log, so the owner is declared here, outside the
        // if, and lasts until serving has ended.
        std::unique_ptr<portal::RequestLog> requestLog;
        if (!options.requestLog.empty()) {
            requestLog = std::make_unique<portal::RequestLog>(options.requestLog);
            routes.setRequestLog(requestLog.get());
        }
        portal::registerFileEndpoints(routes, files);
        portal::registerProjectEndpoints(routes);
        portal::registerArticleEndpoints(routes);

        // bind_to_any_port returns the port it got, or a negative number on failure, which the
        // check for port <= 0 catches. A given port is bound in the next line.
        const int port = options.port == 0 ? server.bind_to_any_port(options.host) : options.port;
        if (options.port != 0 && !server.bind_to_port(options.host, port))
            throw std::runtime_error("Port " + std::to_string(port) + " ist belegt");
        if (port <= 0)
            throw std::runtime_error("Kein freier Port");

        std::thread stopper([&] {
            int signal = 0;
            // sigwait hands over the blocked signal as a value, so server.stop runs in an ordinary
            // thread and not in a signal handler, where hardly any call is allowed.
            sigwait(&stopSignals, &signal);
            // A signal that comes before the server listens would otherwise be lost.
            while (!server.is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            server.stop();
        });
        stopper.detach();

        // Printed once the port is bound, so that with --port 0 the real number appears.
        std::cout << "Portal: https://" << options.host << ":" << port << "/" << std::endl;
        std::cout << "Zertifikat SHA-256: "
                  << portal::certificateFingerprint(certificate.certificatePath) << std::endl;
        // Blocks here until the stopper thread calls server.stop.
        server.listen_after_bind();
        std::cout << "Portal beendet." << std::endl;
    } catch (const std::exception &error) {
        std::cerr << "quendra-portal: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
