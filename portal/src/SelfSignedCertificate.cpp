/*
 * Makes the portal's P-256 key and self-signed certificate with OpenSSL and computes the
 * fingerprint by which the certificate can be recognised. The certificate is filled in completely,
 * then signed, then written after the key. When both files exist they are kept, so the fingerprint
 * stays the same from one start to the next. OpenSSL objects and files are held by smart pointers,
 * so an exception from check releases them.
 */
#include "SelfSignedCertificate.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace portal {
namespace {

// The free function is part of the type, so the smart pointer stores no deleter; unique_ptr does
// not call it for a null pointer.
template<auto Free> struct Deleter
{
    template<typename T> void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using FilePtr = std::unique_ptr<FILE, Deleter<fclose>>;

// Self-signed for ten years: the demo portal is trusted by pinning, not by expiry.
constexpr long kValiditySeconds = 10L * 365 * 24 * 3600;

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("Zertifikat: ") + what + " fehlgeschlagen");
}

void addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "Erweiterung");
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext has put a copy into the certificate, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

FilePtr openPrivate(const std::string &path)
{
    // The mode given to open counts only for a new file. The fchmod below sets it on an existing
    // one as well, before any key material is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    check(fd >= 0, "Schlüsseldatei anlegen");
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    FILE *file = ::fdopen(fd, "w");
    // On success the stream owns the descriptor and fclose closes both. On failure it must be
    // closed here, before check throws.
    if (!file)
        ::close(fd);
    check(file != nullptr, "Schlüsseldatei öffnen");
    return FilePtr(file);
}

} // namespace

CertificateFiles ensureSelfSignedCertificate(const std::string &folder,
                                             const std::string &commonName)
{
    CertificateFiles files { folder + "/portal-cert.pem", folder + "/portal-key.pem" };
    // One file alone is not enough: key and certificate must belong together, so both are then
    // made anew.
    if (std::filesystem::exists(files.certificatePath) && std::filesystem::exists(files.keyPath))
        return files;
    std::filesystem::create_directories(folder);

    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "Schlüssel erzeugen");

    CertPtr certificate(X509_new());
    // The value 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), long(::time(nullptr)));
    // Valid from an hour ago, so that a client whose clock runs a little slow accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValiditySeconds);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    // Clients compare the host they connect to with these names.
    addExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    // The signature covers everything set above, so nothing may be changed after it. X509_sign
    // returns the signature's size, 0 on failure.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "Signieren");

    {
        // The block closes the key file before the certificate file is created.
        FilePtr keyFile = openPrivate(files.keyPath);
        // Without a cipher the key is written unencrypted; the file mode is what protects it.
        check(PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)
                  == 1,
              "Schlüssel schreiben");
    }
    FilePtr certificateFile(std::fopen(files.certificatePath.c_str(), "w"));
    check(certificateFile != nullptr, "Zertifikatsdatei anlegen");
    check(PEM_write_X509(certificateFile.get(), certificate.get()) == 1, "Zertifikat schreiben");
    return files;
}

std::string certificateFingerprint(const std::string &certificatePath)
{
    FilePtr file(std::fopen(certificatePath.c_str(), "r"));
    check(file != nullptr, "Zertifikat lesen");
    CertPtr certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
    check(certificate != nullptr, "Zertifikat lesen");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    check(X509_digest(certificate.get(), EVP_sha256(), digest, &length) == 1, "Fingerabdruck");
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Two digits per byte, high half first: 0xAB gives "AB". The 32 bytes of SHA-256 make 64
    // digits and 31 colons, 95 characters.
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0)
            text += ':';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

} // namespace portal
