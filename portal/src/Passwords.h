#pragma once

#include <string>

namespace portal {

// Salted PBKDF2-HMAC-SHA256 hashes, stored as "pbkdf2-sha256$iterations$salt-hex$hash-hex".
std::string hashPassword(const std::string &password);
bool verifyPassword(const std::string &password, const std::string &stored);

} // namespace portal
