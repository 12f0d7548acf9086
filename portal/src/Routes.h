#pragma once

#include "Authenticator.h"
#include "PortalDatabase.h"
#include "RequestLog.h"

#include <functional>
#include <httplib.h>
#include <map>
#include <string>

namespace portal {

// The fields of one request: form fields of a POST and query parameters alike.
class RequestFields
{
public:
    using Params = std::multimap<std::string, std::string>;
    explicit RequestFields(Params params);

    // The field's value, empty when it was not sent (the client never sends empty fields).
    std::string text(const char *name) const;
    bool has(const char *name) const;
    // A required id; throws Refusal naming the field when missing or not a positive number.
    long long id(const char *name) const;
    // Every field by its lower-case name, for the property fields of price requests.
    std::map<std::string, std::string> lowerCaseFields() const;
    // Refuses a "benutzer" field naming another dealer than the one logged in.
    void checkBenutzer(const Dealer &dealer) const;

private:
    Params m_params;
};

// The fields of an application/x-www-form-urlencoded body; "+" is a blank, "%XX" a byte.
RequestFields::Params parseFormBody(const std::string &body);

// Registers the portal's handlers. Every handler runs for an authenticated dealer only, and
// with the database lock held. XML handlers turn a Refusal into an answer with Fehler 1; the
// portal answers XML with status 200, as the client repeats requests on any error status.
class Routes
{
public:
    using XmlHandler
        = std::function<std::string(const RequestFields &, const Dealer &, SQLite::Database &)>;
    using RawHandler = std::function<void(const httplib::Request &, httplib::Response &,
                                          const Dealer &, SQLite::Database &)>;

    Routes(httplib::Server &server, PortalDatabase &database, Authenticator &authenticator);

    // path without leading slash, matched with any number of slashes between its parts.
    void getXml(const std::string &path, XmlHandler handler);
    void postXml(const std::string &path, XmlHandler handler);
    void get(const std::string &pathPattern, RawHandler handler);
    // Writes every request that passed the login to this log.
    void setRequestLog(RequestLog *log) { m_log = log; }

    // The regular expression of a path: "a/b.php" matches "/a/b.php", "//a//b.php".
    static std::string pathPattern(const std::string &path);

private:
    std::string answerXml(const XmlHandler &handler, const httplib::Request &request,
                          const Dealer &dealer, RequestFields::Params params);
    httplib::Server::Handler wrapRaw(RawHandler handler);

    httplib::Server &m_server;
    PortalDatabase &m_database;
    Authenticator &m_authenticator;
    RequestLog *m_log = nullptr;
};

} // namespace portal
