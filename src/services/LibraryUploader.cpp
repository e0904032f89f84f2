// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/LibraryUploader.h"

#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/MachineIdentifier.h"
#include "services/SafeLink.h"
#include "services/UploadFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace quillo {

LibraryUploader::LibraryUploader(ApiClient &api, AccountKeyStore &accountKey, QObject *parent)
    : QObject(parent), m_api(api), m_accountKey(accountKey)
{
}

std::optional<UploadError> LibraryUploader::refusal(bool hasKey, const QString &fileName, qint64 size)
{
    if (!hasKey)
        return UploadError::of(UploadError::Kind::notConfigured);
    if (!UploadFormats::libraryAccepts(UploadFormats::contentTypeOfFile(fileName)))
        return UploadError::of(UploadError::Kind::unsupportedType);
    if (size > maxBytes)
        return UploadError::of(UploadError::Kind::tooLarge);
    return std::nullopt;
}

QFuture<UploadOutcome> LibraryUploader::upload(const QString &path, UploadTicket *ticket)
{
    auto file = std::make_unique<QFile>(path);
    const QString fileName = QFileInfo(path).fileName();
    if (!file->open(QIODevice::ReadOnly))
        return QtFuture::makeReadyFuture(UploadOutcome(UploadError::other(file->errorString())));
    if (auto refused = refusal(m_accountKey.hasKey(), fileName, file->size()))
        return QtFuture::makeReadyFuture(UploadOutcome(*refused));

    const ApiClient::Headers headers{
        {"content-type", UploadFormats::contentTypeOfFile(fileName).toLatin1()},
        {"x-qlo-key", m_accountKey.key()->toUtf8()},
        {"x-qlo-machine", MachineIdentifier::current().toLatin1()},
        {"x-qlo-filename", UploadFormats::encodedFileName(fileName)},
    };
    return m_api.post(QStringLiteral("library/upload"), headers, std::move(file), timeoutMs, ticket)
        .then(this, [](const ApiReply &reply) { return interpret(reply); });
}

UploadOutcome LibraryUploader::interpret(const ApiReply &reply)
{
    if (reply.cancelled)
        return UploadError::of(UploadError::Kind::cancelled);
    if (!reply.reached())
        return UploadError::of(UploadError::Kind::offline);
    const QByteArray body = reply.body.value_or(QByteArray());
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    if (reply.status >= 200 && reply.status <= 299) {
        if (auto link = SafeLink::fromJson(object.value(QStringLiteral("url"))))
            return *link;
        return UploadError::of(UploadError::Kind::noLink);
    }
    const QJsonValue code = object.value(QStringLiteral("error"));
    if (code.isString()) {
        const QString text = code.toString();
        if (text == u"too_large")
            return UploadError::of(UploadError::Kind::tooLarge);
        if (text == u"unsupported_type")
            return UploadError::of(UploadError::Kind::unsupportedType);
        if (text == u"storage_full")
            return UploadError::of(UploadError::Kind::storageFull);
        return UploadError::http(reply.status, text);
    }
    return UploadError::http(reply.status, UploadFormats::bodyText(body));
}

} // namespace quillo
