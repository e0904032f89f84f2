// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/KeychainSecretStore.h"

#include "core/Logging.h"
#include "platform/linux/SecretItemLabel.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QPromise>
#include <QStringDecoder>

#include <memory>

namespace quillo {

namespace {

// Strict UTF-8: an item another program stored as bytes reads as no secret rather than as mangled text.
std::optional<QString> decodedText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// What a refusal means to a person. The service's own words ("Object does not exist at path …", a D-Bus
// error name) go to the log, where they help whoever looks into it.
QString refusalText(const QKeychain::Job &job)
{
    qCWarning(lcPlatform).noquote() << QStringLiteral("Quillo: the keyring refused (%1): %2")
                                           .arg(int(job.error()))
                                           .arg(job.errorString());
    return QCoreApplication::translate("SecretStore", "no keyring is set up, or it refused");
}

template <typename T> std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

template <typename T> void fulfil(QPromise<T> &promise, T value)
{
    promise.addResult(std::move(value));
    promise.finish();
}

} // namespace

QFuture<SecretStore::Read> KeychainSecretStore::read(const QString &account)
{
    auto promise = startedPromise<Read>();
    enqueue(account, [this, account, promise](std::function<void()> done) {
        auto *job = new QKeychain::ReadPasswordJob(service.toString(), this);
        job->setKey(account);
        job->setAutoDelete(true);
        connect(job, &QKeychain::Job::finished, this, [promise, done](QKeychain::Job *finished) {
            auto *reader = static_cast<QKeychain::ReadPasswordJob *>(finished);
            Read answer;
            if (reader->error() == QKeychain::NoError)
                answer.value = decodedText(reader->binaryData());
            else if (reader->error() != QKeychain::EntryNotFound)
                answer.error = refusalText(*reader);
            fulfil(*promise, std::move(answer));
            done();
        });
        job->start();
    });
    return promise->future();
}

QFuture<QString> KeychainSecretStore::write(const QString &account, const QString &value)
{
    auto promise = startedPromise<QString>();
    enqueue(account, [this, account, value, promise](std::function<void()> done) {
        QKeychain::Job *job = nullptr;
        if (value.isEmpty()) {
            job = new QKeychain::DeletePasswordJob(service.toString(), this);
        } else {
            // Written in place: the old item stays when the service refuses the new one.
            auto *writer = new QKeychain::WritePasswordJob(service.toString(), this);
            writer->setTextData(value);
            job = writer;
        }
        job->setKey(account);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        const bool writing = !value.isEmpty();
        connect(job, &QKeychain::Job::finished, this,
                [this, account, writing, promise, done](QKeychain::Job *finished) {
                    const bool removedNothing = finished->error() == QKeychain::EntryNotFound;
                    const bool ok = finished->error() == QKeychain::NoError || removedNothing;
                    const QString error = ok ? QString() : refusalText(*finished);
                    if (!ok || !writing) {
                        fulfil(*promise, error);
                        done();
                        return;
                    }
                    SecretItemLabel::apply(service.toString(), account, labelOf(account), this,
                                           [promise, done] {
                                               fulfil(*promise, QString());
                                               done();
                                           });
                });
        job->start();
    });
    return promise->future();
}

void KeychainSecretStore::enqueue(const QString &account, Job job)
{
    m_queues[account].append(std::move(job));
    if (!m_busy.value(account))
        startNext(account);
}

void KeychainSecretStore::startNext(const QString &account)
{
    QList<Job> &queue = m_queues[account];
    if (queue.isEmpty()) {
        m_busy.remove(account);
        return;
    }
    m_busy[account] = true;
    Job job = queue.takeFirst();
    job([this, account] { startNext(account); });
}

} // namespace quillo
