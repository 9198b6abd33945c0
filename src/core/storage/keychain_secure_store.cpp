#include "core/storage/keychain_secure_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace zelko {

namespace {

using Health = KeychainSecureStore::Health;

struct DeleteJobLater
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template <typename JobType> using JobPtr = std::unique_ptr<JobType, DeleteJobLater>;

template <typename JobType> JobPtr<JobType> makeJob(const QString &key)
{
    JobPtr<JobType> job(new JobType(QString::fromLatin1(KeychainSecureStore::serviceName)));
    // The job is owned here; it must outlive the queued delivery of its finished signal.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// Runs `job` and waits for it (it starts from the event loop, so the wait is in place before it can
// finish). True when it succeeded, false when the key holds nothing.
QCoro::Task<bool> run(QKeychain::Job *job, std::shared_ptr<Health> health)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    switch (job->error()) {
    case QKeychain::NoError:
        health->answered = true;
        co_return true;
    case QKeychain::EntryNotFound:
        health->answered = true;
        co_return false;
    default:
        break;
    }
    const std::string description = job->errorString().toStdString();
    if (job->error() == QKeychain::NoBackendAvailable || !health->answered)
        throw SecureStoreUnavailable(description);
    throw SecureStoreError(description);
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    if (!co_await run(job.get(), _health))
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await run(job.get(), _health);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await run(job.get(), _health);
}

} // namespace zelko
