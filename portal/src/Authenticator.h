#pragma once

#include "PortalDatabase.h"

#include <SQLiteCpp/Database.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace portal {

struct Dealer
{
    long long id = 0;
    std::string kundennummer;
    double discountPercent = 0;
};

// Checks HTTP basic authentication against the salted password hashes. A verified pair is
// remembered (as a keyed hash, never the password) so that the slow hash runs once per login.
class Authenticator
{
public:
    explicit Authenticator(PortalDatabase &database);

    std::optional<Dealer> authenticate(const httplib::Request &request);

private:
    std::string rememberedKey(const std::string &user, const std::string &password) const;

    PortalDatabase &m_database;
    std::string m_processKey;
    std::mutex m_mutex;
    std::map<std::string, Dealer> m_verified;
};

} // namespace portal
