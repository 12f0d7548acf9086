/*
 * Keeps passwords by customer number in a map that lives as long as the object. Reads and writes
 * check the switch at each call, so a test can flip it midway without losing what was stored.
 */
#pragma once

#include "core/connection/CredentialStore.h"

#include <QMap>

// A credential store in memory; `available` false plays a desktop without one.
class FakeCredentialStore : public CredentialStore
{
public:
    bool available = true;
    QMap<QString, QString> passwords;

    bool isAvailable() override { return available; }
    std::optional<QString> readPassword(const QString &customerNumber) override
    {
        if (!available || !passwords.contains(customerNumber))
            return std::nullopt;
        return passwords.value(customerNumber);
    }
    bool writePassword(const QString &customerNumber, const QString &password) override
    {
        if (!available)
            return false;
        passwords.insert(customerNumber, password);
        return true;
    }
    void deletePassword(const QString &customerNumber) override
    {
        // Works even while `available` is false; an unknown number changes nothing.
        passwords.remove(customerNumber);
    }
};
