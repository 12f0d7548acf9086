/*
 * Checks the login of each request and hands the handlers decoded fields and a locked database.
 * getXml and postXml both end in answerXml, which checks field sizes, runs the handler and turns
 * its exceptions into XML error answers. get goes through wrapRaw instead, where the handler fills
 * the response itself and a failure becomes status 500. On every route the login comes first and
 * the request log after it. The lambdas given to the server keep a pointer to the Routes object,
 * so it must live as long as the server takes requests.
 */
#include "Routes.h"

#include "Fields.h"
#include "XmlAnswer.h"

#include <QString>
#include <cctype>
#include <charconv>
#include <iostream>
#include <optional>

namespace portal {
namespace {

const char *const kXmlType = "text/xml; charset=UTF-8";
const char *const kText = "text/plain; charset=UTF-8";
// The largest request of the client, a save of 999 positions with long texts, stays well below
// 2 MiB.
constexpr size_t kMaxFormBody = 4 * 1024 * 1024;
// No field of the protocol comes near this: a position's text is a few lines.
constexpr size_t kMaxFieldBytes = 64 * 1024;
constexpr size_t kMaxFieldNameBytes = 64;

// A login refused for too many wrong ones says so and when to come again, without a check.
void refuseLogin(httplib::Response &response, std::chrono::seconds retryAfter)
{
    // A positive wait means the login is blocked for now. Zero stands for a missing or wrong login
    // and leads to the 401 below, whose header asks the client for credentials.
    if (retryAfter.count() > 0) {
        const std::string seconds = std::to_string(retryAfter.count());
        response.status = 429;
        response.set_header("Retry-After", seconds);
        response.set_content("Zu viele falsche Anmeldungen. Bitte versuchen Sie es in " + seconds
                                 + (retryAfter.count() == 1 ? " Sekunde" : " Sekunden")
                                 + " erneut.",
                             kText);
        return;
    }
    response.status = 401;
    response.set_header("WWW-Authenticate", "Basic realm=\"Quendra-Portal\", charset=\"UTF-8\"");
    response.set_content("Anmeldung erforderlich", kText);
}

// Why the fields cannot be taken, or nothing.
std::optional<std::string> oversizedField(const RequestFields::Params &params)
{
    for (const auto &[name, value] : params) {
        // The name is checked before the value, because the message about a long value repeats the
        // name; this way it repeats 64 bytes at most.
        if (name.size() > kMaxFieldNameBytes)
            return "Die Anfrage enthält einen zu langen Feldnamen.";
        if (value.size() > kMaxFieldBytes)
            return "Das Feld \"" + name + "\" ist zu lang: höchstens "
                + std::to_string(kMaxFieldBytes) + " Zeichen.";
    }
    return std::nullopt;
}

std::string tooLarge()
{
    // The figure in the message is worked out from the limit, 4 * 1024 * 1024 / (1024 * 1024) = 4,
    // so a new limit changes both. It stays right only for whole multiples of 1 MiB.
    return XmlAnswer::error("Die Anfrage ist zu groß: höchstens "
                            + std::to_string(kMaxFormBody / (1024 * 1024)) + " MB.");
}

void discardBody(const httplib::Request &request, const httplib::ContentReader &reader)
{
    // Returning true asks the reader for the next chunk; false would break off and leave the rest
    // of the body unread. A multipart body needs a second callback for the head of each part.
    const auto dropChunk = [](const char *, size_t) { return true; };
    if (request.is_multipart_form_data())
        reader([](const httplib::MultipartFormData &) { return true; }, dropChunk);
    else
        reader(dropChunk);
}

// The announced body length; 0 when there is none or it is no number.
size_t contentLength(const httplib::Request &request)
{
    const std::string text = request.get_header_value("Content-Length");
    size_t length = 0;
    // Without leading digits, or with a number too big for size_t, from_chars leaves length at 0.
    // That is enough here, as postXml only reserves memory by it and counts the received bytes
    // itself.
    std::from_chars(text.data(), text.data() + text.size(), length);
    return length;
}

bool isFormBody(const httplib::Request &request)
{
    const std::string type = request.get_header_value("Content-Type");
    // A request without a content type counts as a form. Only the start is compared, so that an
    // added "; charset=UTF-8" does no harm.
    return type.empty() || type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

} // namespace

RequestFields::RequestFields(Params params)
    : m_params(std::move(params))
{
}

std::string RequestFields::text(const char *name) const
{
    // A missing field and an empty one look alike here; has tells them apart.
    const auto found = m_params.find(name);
    return found == m_params.end() ? std::string() : found->second;
}

bool RequestFields::has(const char *name) const
{
    return m_params.count(name) > 0;
}

namespace {

// Decodes one name or value: "a+b%2C" becomes "a b,". A percent sign without two hex digits after
// it is kept as it stands, so "100%" comes through unchanged.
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
            // Both characters are known to be hex digits by now, so stoi cannot throw. The result
            // is a byte, not a character: "%C3%BC" gives the two bytes of one UTF-8 letter in two
            // passes.
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

} // namespace

// The body is split at "&" and "=" before anything is decoded, so an encoded "%26" or "%3D" stays
// inside its value. "a=1&&b" gives a with "1" and b with an empty value; the empty piece between
// the two is skipped. Repeated names are all kept.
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
        // After the last piece end is body.size(), so start goes one past it and the loop ends. An
        // empty body takes one pass and adds nothing.
        start = end + 1;
    }
    return params;
}

long long RequestFields::id(const char *name) const
{
    const std::string value = text(name);
    const auto id = parseId(value);
    if (!id) {
        // A field sent empty is reported as missing, just like one that was not sent.
        throw Refusal(value.empty() ? "Das Feld \"" + std::string(name) + "\" fehlt."
                                    : "Das Feld \"" + std::string(name)
                              + "\" enthält keine gültige Nummer: \"" + value + "\".");
    }
    return *id;
}

std::map<std::string, std::string> RequestFields::lowerCaseFields() const
{
    std::map<std::string, std::string> fields;
    // emplace keeps the first entry when two names differ only in case. The multimap is sorted by
    // bytes, so of "Farbe" and "farbe" the value of "Farbe" stays. The names are lowered in the
    // same way as in PropertyDefinition::key, so that the two can be compared.
    for (const auto &[name, value] : m_params)
        fields.emplace(QString::fromStdString(name).toLower().toStdString(), value);
    return fields;
}

void RequestFields::checkBenutzer(const Dealer &dealer) const
{
    // A request without the field passes; the login alone then says who the dealer is.
    if (has("benutzer") && text("benutzer") != dealer.kundennummer)
        throw Refusal("Die Kundennummer der Anfrage gehört nicht zur Anmeldung.");
}

Routes::Routes(httplib::Server &server, PortalDatabase &database, Authenticator &authenticator)
    : m_server(server)
    , m_database(database)
    , m_authenticator(authenticator)
{
    // A failure nobody expected is logged here and answered plainly; its text stays inside.
    m_server.set_exception_handler([](const httplib::Request &request, httplib::Response &response,
                                      const std::exception_ptr &error) {
        try {
            // The exception comes as a pointer and has to be thrown again before its text can be
            // read.
            std::rethrow_exception(error);
        } catch (const std::exception &exception) {
            std::cerr << request.path << ": " << exception.what() << std::endl;
        } catch (...) {
            std::cerr << request.path << ": unbekannter Fehler" << std::endl;
        }
        response.status = 500;
        response.set_content("Interner Fehler des Portals", kText);
    });
}

std::string Routes::pathPattern(const std::string &path)
{
    // Only slash and dot are translated. Other characters go into the expression as they are, so a
    // path must not hold characters with a meaning there, such as "+" or "(".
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
                              const Dealer &dealer, RequestFields::Params params)
{
    // Checked before the lock is taken, so that an oversized request does not keep others from the
    // database.
    if (const auto problem = oversizedField(params))
        return XmlAnswer::error(*problem);
    const RequestFields fields(std::move(params));
    try {
        // The lock is held for the handler alone; parsing before it and sending the answer after
        // it happen outside.
        return m_database.locked([&](SQLite::Database &db) { return handler(fields, dealer, db); });
    } catch (const Refusal &refusal) {
        // The text of a Refusal is written for the dealer and goes into the answer. Other
        // exceptions may tell of internals, so their text goes to the log and the client gets a
        // general sentence.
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
        // login has to outlive the handler call below, because the handler gets a reference to the
        // dealer inside it.
        const Login login = m_authenticator.authenticate(request);
        if (!login.dealer) {
            refuseLogin(response, login.retryAfter);
            return;
        }
        if (m_log)
            m_log->add("GET", request.target);
        try {
            // There is no XML answer on this way, so a Refusal ends as status 500 too.
            m_database.locked(
                [&](SQLite::Database &db) { handler(request, response, *login.dealer, db); });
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
                     const Login login = m_authenticator.authenticate(request);
                     if (!login.dealer)
                         return refuseLogin(response, login.retryAfter);
                     if (m_log)
                         m_log->add("GET", request.target);
                     const std::string body
                         = answerXml(handler, request, *login.dealer, request.params);
                     // An empty string is no XML document, so it goes out as plain text.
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
                      const Login login = m_authenticator.authenticate(request);
                      if (!login.dealer)
                          return refuseLogin(response, login.retryAfter);
                      // Only the form the client sends. A refused body is still read to its end and
                      // dropped: left in the connection, the server would take it for the next
                      // request and hold all of it while it looks for a first line.
                      if (!isFormBody(request) || request.is_multipart_form_data()) {
                          discardBody(request, reader);
                          return response.set_content(
                              XmlAnswer::error("Die Anfrage hat nicht die Form eines Formulars."),
                              kXmlType);
                      }
                      const size_t announced = contentLength(request);
                      std::string body;
                      // The announced length is the client's claim. It only saves reallocations,
                      // and beyond the limit nothing is reserved for it.
                      if (announced <= kMaxFormBody)
                          body.reserve(announced);
                      bool tooLong = false;
                      const bool complete = reader([&](const char *data, size_t length) {
                          // Once set, tooLong stays set, and later chunks are read but not stored.
                          // A body of exactly 4194304 bytes still passes; one more byte sets the
                          // flag.
                          tooLong = tooLong || body.size() + length > kMaxFormBody;
                          if (!tooLong)
                              body.append(data, length);
                          return true;
                      });
                      if (tooLong)
                          return response.set_content(tooLarge(), kXmlType);
                      if (!complete)
                          return response.set_content(
                              XmlAnswer::error("Die Anfrage kam nicht vollständig an."), kXmlType);
                      // Logged only after the checks above, so a refused or incomplete body does
                      // not appear in the log.
                      if (m_log)
                          m_log->add("POST", request.target, body);
                      RequestFields::Params params = parseFormBody(body);
                      // Swapping with an empty string gives the memory back at once, where clear
                      // would keep the capacity. Otherwise up to 4 MiB would be held while the
                      // request waits for the database.
                      std::string().swap(body); // the fields hold it now
                      const std::string answer
                          = answerXml(handler, request, *login.dealer, std::move(params));
                      response.set_content(answer, answer.empty() ? kText : kXmlType);
                  });
}

void Routes::get(const std::string &pattern, RawHandler handler)
{
    // The pattern is used as a regular expression as it stands, without the translation that
    // pathPattern does for getXml and postXml.
    m_server.Get(pattern, wrapRaw(std::move(handler)));
}

} // namespace portal
