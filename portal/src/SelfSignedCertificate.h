#pragma once

#include <string>

namespace portal {

// A key pair and a self-signed certificate for a portal on this machine (names "localhost" and
// 127.0.0.1). The key file is readable by its owner only.
struct CertificateFiles
{
    std::string certificatePath;
    std::string keyPath;
};

// Creates both files unless they exist already; throws std::runtime_error on failure.
CertificateFiles ensureSelfSignedCertificate(const std::string &folder,
                                             const std::string &commonName);

// "AB:CD:..." SHA-256 fingerprint of the DER form of a PEM certificate file.
std::string certificateFingerprint(const std::string &certificatePath);

} // namespace portal
