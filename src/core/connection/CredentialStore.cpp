/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. The store's methods each create a job
 * on the stack, give it the key, let runJob wait for its end and then read its error or text.
 */
#include "core/connection/CredentialStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Passwords are filed under this name; a change would leave the stored ones unfound.
const QString kService = QStringLiteral("Quendra Tellaro");

// Keychain jobs answer asynchronously; the dialog waits for them, as for a request.
void runJob(QKeychain::Job &job)
{
    // The jobs live on the caller's stack and are read after they finish, so they must not delete
    // themselves.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// The first outcome is kept in m_available, so later calls do not ask the store again.
bool KeychainCredentialStore::isAvailable()
{
    if (!m_available) {
        // A read of a key nobody writes tells whether a store answers at all.
        QKeychain::ReadPasswordJob probe(kService);
        probe.setKey(QStringLiteral("Verfügbarkeit"));
        runJob(probe);
        m_available
            = probe.error() == QKeychain::NoError || probe.error() == QKeychain::EntryNotFound;
    }
    return *m_available;
}

std::optional<QString> KeychainCredentialStore::readPassword(const QString &customerNumber)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(customerNumber);
    runJob(job);
    // A missing entry and a store that failed look the same to the caller.
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool KeychainCredentialStore::writePassword(const QString &customerNumber, const QString &password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(customerNumber);
    job.setTextData(password);
    runJob(job);
    return job.error() == QKeychain::NoError;
}

void KeychainCredentialStore::deletePassword(const QString &customerNumber)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(customerNumber);
    runJob(job);
}
