// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/S3Uploader.h"

#include "services/FileDigest.h"
#include "services/S3ErrorBody.h"
#include "services/S3Signing.h"
#include "services/UploadClient.h"
#include "services/UploadFormats.h"
#include "services/UploadTicket.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QtConcurrent>

#include <memory>

namespace quillo {

S3Uploader::S3Uploader(UploadClient &client, std::function<QDateTime()> clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
}

QFuture<UploadOutcome> S3Uploader::upload(const QString &path, const S3Config &config, UploadTicket *ticket)
{
    if (!config.isComplete())
        return QtFuture::makeReadyFuture(UploadOutcome(UploadError::of(UploadError::Kind::notConfigured)));
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    const QString key = S3Signing::objectKey(
        config.prefix, S3Signing::randomObjectName(*QRandomGenerator::system()), extension);
    return QtConcurrent::run(FileDigest::sha256, path)
        .then(this,
              [this, path, config, key, ticket = QPointer(ticket)](const Result<QByteArray> &digest) {
                  if (!digest)
                      return QtFuture::makeReadyFuture(
                          UploadOutcome(UploadError::other(digest.error().userText)));
                  return put(path, config, key, ticket.data(), *digest);
              })
        .unwrap();
}

QFuture<UploadOutcome> S3Uploader::put(const QString &path, const S3Config &config, const QString &key,
                                       UploadTicket *ticket, const QByteArray &digest)
{
    const QString type = UploadFormats::contentTypeOfFile(path);
    const auto request = S3Signing::sign(key, config, S3Signing::hexString(digest), type, m_clock());
    if (!request || request->url.isEmpty())
        return QtFuture::makeReadyFuture(UploadOutcome(UploadError::of(UploadError::Kind::notConfigured)));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return QtFuture::makeReadyFuture(UploadOutcome(UploadError::other(file->errorString())));
    const QUrl link = S3Signing::shareLink(config, request->encodedKey, request->url);
    return m_client.send("PUT", request->url, request->headers, std::move(file), timeoutMs, ticket)
        .then(this, [link](const ApiReply &reply) -> UploadOutcome {
            if (reply.cancelled)
                return UploadError::of(UploadError::Kind::cancelled);
            if (!reply.reached())
                return UploadError::other(reply.transportError);
            if (reply.status < 200 || reply.status > 299) {
                const QByteArray body = reply.body.value_or(QByteArray());
                if (const std::optional<QString> reason = S3ErrorBody::explanation(body))
                    return UploadError::refused(reply.status, *reason);
                return UploadError::http(reply.status, UploadFormats::bodyText(body));
            }
            return link;
        });
}

} // namespace quillo
