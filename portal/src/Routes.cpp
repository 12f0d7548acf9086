#include "Routes.h"

#include <QString>
#include <iostream>

#include "Fields.h"
#include "XmlAnswer.h"

namespace portal {
namespace {

const char *const kXmlType = "text/xml; charset=UTF-8";

void refuseLogin(httplib::Response &response)
{
    response.status = 401;
    response.set_header("WWW-Authenticate", "Basic realm=\"Quendra-Portal\", charset=\"UTF-8\"");
    response.set_content("Anmeldung erforderlich", "text/plain; charset=UTF-8");
}

} // namespace

RequestFields::RequestFields(const httplib::Request &request)
    : m_request(request)
{
}

std::string RequestFields::text(const char *name) const
{
    return m_request.get_param_value(name);
}

bool RequestFields::has(const char *name) const
{
    return m_request.has_param(name);
}

long long RequestFields::id(const char *name) const
{
    const std::string value = text(name);
    const auto id = parseId(value);
    if (!id) {
        throw Refusal(value.empty() ? "Das Feld \"" + std::string(name) + "\" fehlt."
                                    : "Das Feld \"" + std::string(name) + "\" enthält keine gültige Nummer: \""
                              + value + "\".");
    }
    return *id;
}

std::map<std::string, std::string> RequestFields::lowerCaseFields() const
{
    std::map<std::string, std::string> fields;
    for (const auto &[name, value] : m_request.params)
        fields.emplace(QString::fromStdString(name).toLower().toStdString(), value);
    return fields;
}

void RequestFields::checkBenutzer(const Dealer &dealer) const
{
    if (has("benutzer") && text("benutzer") != dealer.kundennummer)
        throw Refusal("Die Kundennummer der Anfrage gehört nicht zur Anmeldung.");
}

Routes::Routes(httplib::Server &server, PortalDatabase &database, Authenticator &authenticator)
    : m_server(server)
    , m_database(database)
    , m_authenticator(authenticator)
{
}

std::string Routes::pathPattern(const std::string &path)
{
    std::string pattern = "/+";
    for (const char c : path) {
        if (c == '/')
            pattern += "/+";
        else if (c == '.')
            pattern += "\\.";
        else
            pattern += c;
    }
    return pattern;
}

httplib::Server::Handler Routes::wrapXml(XmlHandler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        const auto dealer = m_authenticator.authenticate(request);
        if (!dealer) {
            refuseLogin(response);
            return;
        }
        std::string body;
        try {
            body = m_database.locked([&](SQLite::Database &db) { return handler(RequestFields(request), *dealer, db); });
        } catch (const Refusal &refusal) {
            body = XmlAnswer::error(refusal.what());
        } catch (const std::exception &error) {
            std::cerr << request.path << ": " << error.what() << std::endl;
            body = XmlAnswer::error("Interner Fehler des Portals. Bitte versuchen Sie es später erneut.");
        }
        response.set_content(body, body.empty() ? "text/plain; charset=UTF-8" : kXmlType);
    };
}

httplib::Server::Handler Routes::wrapRaw(RawHandler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        const auto dealer = m_authenticator.authenticate(request);
        if (!dealer) {
            refuseLogin(response);
            return;
        }
        try {
            m_database.locked([&](SQLite::Database &db) { handler(request, response, *dealer, db); });
        } catch (const std::exception &error) {
            std::cerr << request.path << ": " << error.what() << std::endl;
            response.status = 500;
            response.set_content("Interner Fehler des Portals", "text/plain; charset=UTF-8");
        }
    };
}

void Routes::getXml(const std::string &path, XmlHandler handler)
{
    m_server.Get(pathPattern(path), wrapXml(std::move(handler)));
}

void Routes::postXml(const std::string &path, XmlHandler handler)
{
    m_server.Post(pathPattern(path), wrapXml(std::move(handler)));
}

void Routes::get(const std::string &pattern, RawHandler handler)
{
    m_server.Get(pattern, wrapRaw(std::move(handler)));
}

} // namespace portal
