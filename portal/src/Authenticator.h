#pragma once

#include "LoginThrottle.h"
#include "PortalDatabase.h"

#include <SQLiteCpp/Database.h>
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

// Checks HTTP basic authentication against the salted password hashes. A verified login is
// remembered (as a keyed hash, never the password) so that the slow hash runs once per login.
// Repeated wrong logins are answered ever later (LoginThrottle).
class Authenticator
{
public:
    explicit Authenticator(PortalDatabase &database);

    std::optional<Dealer> authenticate(const httplib::Request &request);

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
