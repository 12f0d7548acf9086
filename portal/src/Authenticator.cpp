/*
 * Turns the Authorization header of a request into a dealer or a refusal. The dealer's row is read
 * first, then a keyed digest of user, password and stored hash is looked up among the logins
 * already verified. Just on a miss do the throttle and the slow password check run, and a success
 * adds the digest. The mutex guards that set alone and is not held during the slow check.
 */
#include "Authenticator.h"

#include "Passwords.h"

#include <SQLiteCpp/Statement.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace portal {
namespace {

std::optional<std::pair<std::string, std::string>> basicCredentials(const httplib::Request &request)
{
    const std::string header = request.get_header_value("Authorization");
    const std::string prefix = "Basic ";
    if (header.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string encoded = header.substr(prefix.size());
    std::string decoded(encoded.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(decoded.data()),
                                       reinterpret_cast<const unsigned char *>(encoded.data()),
                                       int(encoded.size()));
    if (length < 0)
        return std::nullopt;
    decoded.resize(size_t(length));
    // EVP_DecodeBlock keeps the zero bytes that stand for base64 padding.
    const size_t padding = encoded.size() - encoded.find_last_not_of('=') - 1;
    // For one byte of data, as in YQ==, the decoder reports three bytes and two are cut here. The
    // minimum keeps an input of nothing but equals signs from wrapping below zero.
    decoded.resize(decoded.size() - std::min(padding, decoded.size()));
    // The first colon divides the pair, so a password may contain colons: a:b:c is user a,
    // password b:c.
    const size_t colon = decoded.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return std::pair { decoded.substr(0, colon), decoded.substr(colon + 1) };
}

} // namespace

Authenticator::Authenticator(PortalDatabase &database)
    : m_database(database)
    , m_processKey(32, '\0')
{
    if (RAND_bytes(reinterpret_cast<unsigned char *>(m_processKey.data()), int(m_processKey.size()))
        != 1)
        throw std::runtime_error("Zufallszahlen nicht verfügbar");
}

std::string Authenticator::rememberedKey(const std::string &user, const std::string &password,
                                         const std::string &storedHash) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The zero bytes keep the parts apart; without them user ab with password c would give the
    // same message as a with bc.
    const std::string message = user + '\0' + password + '\0' + storedHash;
    HMAC(EVP_sha256(), m_processKey.data(), int(m_processKey.size()),
         reinterpret_cast<const unsigned char *>(message.data()), message.size(), digest, &length);
    return std::string(reinterpret_cast<const char *>(digest), length);
}

Login Authenticator::authenticate(const httplib::Request &request)
{
    const auto credentials = basicCredentials(request);
    if (!credentials)
        return {};
    // Named, not bound: a lambda below takes them.
    const std::string &user = credentials->first;
    const std::string &password = credentials->second;

    // Read on every request, so that a changed password or discount counts at once.
    Dealer dealer;
    std::string storedHash;
    const bool known = m_database.locked([&](SQLite::Database &db) {
        SQLite::Statement query(db,
                                "SELECT id, kundennummer, rabatt, passwort_hash FROM haendler "
                                "WHERE kundennummer = ?");
        query.bind(1, user);
        if (!query.executeStep())
            return false;
        dealer = { query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                   query.getColumn(2).getDouble() };
        storedHash = query.getColumn(3).getString();
        return true;
    });
    const std::string key = rememberedKey(user, password, storedHash);
    {
        std::lock_guard lock(m_mutex);
        // A remembered login returns before the throttle is asked, so failed attempts under the
        // same name do not hold it up.
        if (known && m_verified.count(key))
            return { dealer };
    }
    // Rounded up, so a wait of 0.2 seconds is reported as 1, not 0.
    if (const auto wait = m_throttle.admit(user, request.remote_addr))
        return { std::nullopt, std::chrono::ceil<std::chrono::seconds>(*wait) };
    // An unknown dealer costs the same time as a wrong password.
    static const std::string unknownDealerHash = hashPassword(std::string());
    // The check stands left of !known so that it runs for an unknown dealer too; !known then
    // refuses whatever it returned.
    if (!verifyPassword(password, known ? storedHash : unknownDealerHash) || !known) {
        m_throttle.failed(user, request.remote_addr);
        return {};
    }
    m_throttle.succeeded(user, request.remote_addr);
    std::lock_guard lock(m_mutex);
    m_verified.insert(key);
    return { dealer };
}

} // namespace portal
