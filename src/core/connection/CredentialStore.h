#pragma once

#include <QString>
#include <optional>

// Where the dealer's password is kept between runs: the desktop's credential store, never the
// settings file.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // False when the desktop offers no store; nothing is then kept.
    virtual bool isAvailable() = 0;
    // The password stored for the customer number, if any.
    virtual std::optional<QString> readPassword(const QString &customerNumber) = 0;
    // Returns false when the store refused it.
    virtual bool writePassword(const QString &customerNumber, const QString &password) = 0;
    virtual void deletePassword(const QString &customerNumber) = 0;
};

// The desktop's secret service through QtKeychain, without its insecure fallback.
class KeychainCredentialStore : public CredentialStore
{
public:
    bool isAvailable() override;
    std::optional<QString> readPassword(const QString &customerNumber) override;
    bool writePassword(const QString &customerNumber, const QString &password) override;
    void deletePassword(const QString &customerNumber) override;

private:
    std::optional<bool> m_available;
};
