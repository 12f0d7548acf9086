/*
 * Derives password hashes with OpenSSL and checks passwords against the stored text. Each stored
 * text carries its own salt and iteration count, and checking uses these, so changing the count
 * for new hashes leaves existing ones usable.
 */
#include "Passwords.h"

#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace portal {
namespace {

// OWASP's recommendation for PBKDF2-HMAC-SHA256 at the time of writing.
constexpr int kIterations = 600000;
constexpr size_t kSaltBytes = 16;
// Changing this length makes stored hashes of the old length fail the size comparison in
// verifyPassword().
constexpr size_t kHashBytes = 32;
const std::string kScheme = "pbkdf2-sha256";

std::string toHex(const unsigned char *bytes, size_t length)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

// An odd length gives an empty result; text that stoi cannot read throws, which verifyPassword()
// turns into a mismatch.
std::vector<unsigned char> fromHex(const std::string &text)
{
    std::vector<unsigned char> bytes;
    if (text.size() % 2 != 0)
        return bytes;
    for (size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<unsigned char> derive(const std::string &password,
                                  const std::vector<unsigned char> &salt, int iterations)
{
    std::vector<unsigned char> hash(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()),
                          iterations, EVP_sha256(), int(hash.size()), hash.data())
        != 1)
        throw std::runtime_error("PBKDF2 fehlgeschlagen");
    return hash;
}

} // namespace

std::string hashPassword(const std::string &password)
{
    std::vector<unsigned char> salt(kSaltBytes);
    // Without random bytes no hash is made, rather than one with a predictable salt. A fresh salt
    // gives equal passwords different hashes.
    if (RAND_bytes(salt.data(), int(salt.size())) != 1)
        throw std::runtime_error("Zufallszahlen nicht verfügbar");
    const auto hash = derive(password, salt, kIterations);
    return kScheme + '$' + std::to_string(kIterations) + '$' + toHex(salt.data(), salt.size()) + '$'
        + toHex(hash.data(), hash.size());
}

bool verifyPassword(const std::string &password, const std::string &stored)
{
    std::istringstream parts(stored);
    std::string scheme, iterations, saltHex, hashHex;
    // A missing field or another scheme counts as a wrong password.
    if (!std::getline(parts, scheme, '$') || !std::getline(parts, iterations, '$')
        || !std::getline(parts, saltHex, '$') || !std::getline(parts, hashHex) || scheme != kScheme)
        return false;
    try {
        const auto expected = fromHex(hashHex);
        const auto actual = derive(password, fromHex(saltHex), std::stoi(iterations));
        // The sizes must be compared first, because the comparison reads that many bytes from both
        // buffers. CRYPTO_memcmp takes the same time wherever the first difference lies.
        return expected.size() == actual.size()
            && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace portal
