#include "Routes.h"

#include "Fields.h"
#include "XmlAnswer.h"

#include <QString>
#include <cctype>
#include <iostream>

namespace portal {
namespace {

const char *const kXmlType = "text/xml; charset=UTF-8";
const char *const kText = "text/plain; charset=UTF-8";
// A save of 999 positions with long texts stays far below this.
constexpr size_t kMaxFormBody = 32 * 1024 * 1024;

void refuseLogin(httplib::Response &response)
{
    response.status = 401;
    response.set_header("WWW-Authenticate", "Basic realm=\"Quendra-Portal\", charset=\"UTF-8\"");
    response.set_content("Anmeldung erforderlich", kText);
}

} // namespace

RequestFields::RequestFields(Params params)
    : m_params(std::move(params))
{
}

std::string RequestFields::text(const char *name) const
{
    const auto found = m_params.find(name);
    return found == m_params.end() ? std::string() : found->second;
}

bool RequestFields::has(const char *name) const
{
    return m_params.count(name) > 0;
}

namespace {

std::string decodeFormText(const std::string &text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size()
                   && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                   && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

} // namespace

RequestFields::Params parseFormBody(const std::string &body)
{
    RequestFields::Params params;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            params.emplace(decodeFormText(pair.substr(0, equals)),
                           equals == std::string::npos ? std::string()
                                                       : decodeFormText(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return params;
}

long long RequestFields::id(const char *name) const
{
    const std::string value = text(name);
    const auto id = parseId(value);
    if (!id) {
        throw Refusal(value.empty() ? "Das Feld \"" + std::string(name) + "\" fehlt."
                                    : "Das Feld \"" + std::string(name)
                              + "\" enthält keine gültige Nummer: \"" + value + "\".");
    }
    return *id;
}

std::map<std::string, std::string> RequestFields::lowerCaseFields() const
{
    std::map<std::string, std::string> fields;
    for (const auto &[name, value] : m_params)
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

std::string Routes::answerXml(const XmlHandler &handler, const httplib::Request &request,
                              const Dealer &dealer, const RequestFields &fields)
{
    try {
        return m_database.locked([&](SQLite::Database &db) { return handler(fields, dealer, db); });
    } catch (const Refusal &refusal) {
        return XmlAnswer::error(refusal.what());
    } catch (const std::exception &error) {
        std::cerr << request.path << ": " << error.what() << std::endl;
        return XmlAnswer::error(
            "Interner Fehler des Portals. Bitte versuchen Sie es später erneut.");
    }
}

httplib::Server::Handler Routes::wrapRaw(RawHandler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request &request,
                                                httplib::Response &response) {
        const auto dealer = m_authenticator.authenticate(request);
        if (!dealer) {
            refuseLogin(response);
            return;
        }
        try {
            m_database.locked(
                [&](SQLite::Database &db) { handler(request, response, *dealer, db); });
        } catch (const std::exception &error) {
            std::cerr << request.path << ": " << error.what() << std::endl;
            response.status = 500;
            response.set_content("Interner Fehler des Portals", "text/plain; charset=UTF-8");
        }
    };
}

void Routes::getXml(const std::string &path, XmlHandler handler)
{
    m_server.Get(pathPattern(path),
                 [this, handler = std::move(handler)](const httplib::Request &request,
                                                      httplib::Response &response) {
                     const auto dealer = m_authenticator.authenticate(request);
                     if (!dealer)
                         return refuseLogin(response);
                     const std::string body
                         = answerXml(handler, request, *dealer, RequestFields(request.params));
                     response.set_content(body, body.empty() ? kText : kXmlType);
                 });
}

// Form bodies are read here rather than by the server library, whose limit for them is far
// below what a project of 999 positions sends.
void Routes::postXml(const std::string &path, XmlHandler handler)
{
    m_server.Post(pathPattern(path),
                  [this, handler = std::move(handler)](const httplib::Request &request,
                                                       httplib::Response &response,
                                                       const httplib::ContentReader &reader) {
                      const auto dealer = m_authenticator.authenticate(request);
                      if (!dealer)
                          return refuseLogin(response);
                      std::string body;
                      const bool complete = reader([&](const char *data, size_t length) {
                          body.append(data, length);
                          return body.size() <= kMaxFormBody;
                      });
                      if (!complete) {
                          response.status = 413;
                          return response.set_content("Anfrage zu groß", kText);
                      }
                      const std::string answer = answerXml(handler, request, *dealer,
                                                           RequestFields(parseFormBody(body)));
                      response.set_content(answer, answer.empty() ? kText : kXmlType);
                  });
}

void Routes::get(const std::string &pattern, RawHandler handler)
{
    m_server.Get(pattern, wrapRaw(std::move(handler)));
}

} // namespace portal
