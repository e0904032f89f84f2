// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/UploadClient.h"

#include "services/ReplyReader.h"
#include "services/UploadTicket.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quillo {

UploadClient::UploadClient(QObject *parent)
    : QObject(parent), m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

UploadClient::~UploadClient() = default;

QFuture<ApiReply> UploadClient::send(const QByteArray &verb, const QUrl &url, const Headers &headers,
                                     std::unique_ptr<QIODevice> body, int timeoutMs, UploadTicket *ticket)
{
    if (ticket && ticket->isCancelled())
        return QtFuture::makeReadyFuture(ApiReply::cancelledReply());
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A cached or shared connection could answer for another request; each upload stands alone.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body.get());
    body.release()->setParent(reply);
    QFuture<ApiReply> answer = ReplyReader::read(reply, this, maxResponseBytes);
    if (ticket)
        ticket->attach(reply);
    return answer;
}

} // namespace quillo
