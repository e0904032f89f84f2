// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ClaudeNetworkAsk.h"

#include "services/ClaudeClient.h"

#include <QJsonDocument>
#include <QNetworkReply>

#include <utility>

namespace quillo {

ClaudeNetworkAsk::ClaudeNetworkAsk(QObject *parent)
    : ClaudeAsk(parent), m_stream([this](const QString &fragment) { m_arrived += fragment; })
{
}

ClaudeNetworkAsk::~ClaudeNetworkAsk()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void ClaudeNetworkAsk::start(QNetworkReply *reply)
{
    if (m_cancelled) {
        delete reply;
        return;
    }
    if (!reply) {
        QMetaObject::invokeMethod(
            this, [this] { end(ClaudeError::noServer()); }, Qt::QueuedConnection);
        return;
    }
    m_reply = reply;
    reply->setParent(this);
    connect(reply, &QIODevice::readyRead, this, &ClaudeNetworkAsk::read);
    connect(reply, &QNetworkReply::finished, this, &ClaudeNetworkAsk::done);
}

void ClaudeNetworkAsk::cancel()
{
    if (m_cancelled || m_ended)
        return;
    m_cancelled = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    deleteLater();
}

bool ClaudeNetworkAsk::headersArrived() const
{
    return m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

void ClaudeNetworkAsk::read()
{
    if (m_ended || m_cancelled || !m_reply)
        return;
    if (!m_status) {
        if (!headersArrived())
            return;
        m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*m_status == 200)
            m_headerUsage = ClaudeClient::usageFromHeaders(m_reply->rawHeaderPairs());
    }
    if (*m_status != 200) {
        readErrorBody();
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    const std::optional<ClaudeError> failure = m_stream.feed(chunk);
    handOnText();
    if (failure)
        end(*failure);
}

void ClaudeNetworkAsk::handOnText()
{
    // The text of all the events of one read goes on at once: one redraw request, not one per event.
    if (!m_arrived.isEmpty())
        emit textArrived(std::exchange(m_arrived, {}));
}

void ClaudeNetworkAsk::readErrorBody()
{
    const QByteArray chunk = m_reply->readAll();
    if (m_errorBody.size() + chunk.size() <= maxErrorBodyBytes)
        m_errorBody += chunk;
}

void ClaudeNetworkAsk::done()
{
    read();
    if (m_ended || m_cancelled)
        return;
    if (!m_status) {
        end(ClaudeError::offline());
        return;
    }
    if (*m_status != 200) {
        const QJsonDocument body = QJsonDocument::fromJson(m_errorBody);
        end(ClaudeClient::errorFromBody(*m_status, body.isObject() ? body.object() : QJsonObject()));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        end(ClaudeError::http(0, m_reply->errorString()));
        return;
    }
    ClaudeStream::Outcome outcome = m_stream.finish();
    handOnText();
    if (const ClaudeError *failure = std::get_if<ClaudeError>(&outcome))
        end(*failure);
    else
        end(ClaudeAnswer{std::get<QJsonArray>(outcome), m_headerUsage});
}

void ClaudeNetworkAsk::end(const ClaudeOutcome &outcome)
{
    if (m_ended || m_cancelled)
        return;
    m_ended = true;
    if (m_reply) {
        m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
    }
    emit finished(outcome);
    deleteLater();
}

} // namespace quillo
