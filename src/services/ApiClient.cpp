// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ApiClient.h"

#include "services/ApiEndpoint.h"
#include "services/MachineIdentifier.h"
#include "services/ReplyReader.h"
#include "services/SafeLink.h"
#include "services/UploadTicket.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quillo {

ApiClient::ApiClient(std::optional<QUrl> origin, QObject *parent)
    : QObject(parent), m_origin(std::move(origin)), m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient() = default;

QFuture<ApiReply> ApiClient::postJSON(const QString &path, const QMap<QString, QString> &fields)
{
    if (!m_origin)
        return QtFuture::makeReadyFuture(ApiReply{});
    QJsonObject object;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QNetworkRequest request(ApiEndpoint::endpoint(*m_origin, path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(jsonTimeoutMs);
    return send(request, &data, nullptr, nullptr);
}

QFuture<ApiReply> ApiClient::post(const QString &path, const Headers &headers,
                                  std::unique_ptr<QIODevice> body, int timeoutMs, UploadTicket *ticket)
{
    if (!m_origin || !body)
        return QtFuture::makeReadyFuture(ApiReply{});
    if (ticket && ticket->isCancelled())
        return QtFuture::makeReadyFuture(ApiReply::cancelledReply());
    QNetworkRequest request(ApiEndpoint::endpoint(*m_origin, path));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    request.setTransferTimeout(timeoutMs);
    return send(request, nullptr, std::move(body), ticket);
}

QNetworkReply *ApiClient::openStream(const QString &path, const QByteArray &json, int timeoutMs)
{
    if (!m_origin)
        return nullptr;
    QNetworkRequest request(ApiEndpoint::endpoint(*m_origin, path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return m_network->post(request, json);
}

QFuture<ApiReply> ApiClient::send(QNetworkRequest &request, const QByteArray *data,
                                  std::unique_ptr<QIODevice> body, UploadTicket *ticket)
{
    // Per request as well: a manager's policy is only the default.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = nullptr;
    if (body) {
        reply = m_network->post(request, body.get());
        body.release()->setParent(reply);
    } else {
        reply = m_network->post(request, *data);
    }
    QFuture<ApiReply> answer = watch(reply);
    if (ticket)
        ticket->attach(reply);
    return answer;
}

QFuture<ApiReply> ApiClient::watch(QNetworkReply *reply)
{
    return ReplyReader::read(reply, this, maxResponseBytes);
}

QFuture<std::optional<QUrl>> ApiClient::requestLibraryLoginLink(const QString &accountKey)
{
    return postJSON(QStringLiteral("library/login-link"),
                    {{QStringLiteral("key"), accountKey},
                     {QStringLiteral("machine"), MachineIdentifier::current()}})
        .then(this, [](const ApiReply &reply) { return loginLinkFrom(reply); });
}

std::optional<QUrl> ApiClient::loginLinkFrom(const ApiReply &reply)
{
    if (reply.status != 200 || !reply.body)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*reply.body);
    if (!document.isObject())
        return std::nullopt;
    return SafeLink::fromJson(document.object().value(QStringLiteral("url")));
}

} // namespace quillo
