#pragma once

#include "LoginThrottle.h"
#include "PortalDatabase.h"

#include <SQLiteCpp/Database.h>
#include <chrono>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace portal {

struct Dealer
{
    long long id = 0;
    std::string kundennummer;
    double discountPercent = 0;
};

// What a request's login comes to: the dealer, or a refusal. A refusal for too many wrong logins
// says when to come again.
struct Login
{
    std::optional<Dealer> dealer;
    std::chrono::seconds retryAfter { 0 };
};

// Checks HTTP basic authentication against the salted password hashes. A verified login is
// remembered (as a keyed hash, never the password) so that the slow hash runs once per login.
// Repeated wrong logins are refused for ever longer (LoginThrottle).
class Authenticator
{
public:
    explicit Authenticator(PortalDatabase &database);

    Login authenticate(const httplib::Request &request);

private:
    // A keyed hash of the login and the stored hash: a new password makes old entries useless.
    std::string rememberedKey(const std::string &user, const std::string &password,
                              const std::string &storedHash) const;

    PortalDatabase &m_database;
    std::string m_processKey;
    std::mutex m_mutex;
    std::set<std::string> m_verified;
    LoginThrottle m_throttle;
};

} // namespace portal
