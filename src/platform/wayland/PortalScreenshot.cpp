// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalScreenshot.h"

#include "core/Logging.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRandomGenerator>

namespace quillo {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

PortalScreenshot::Answer answerOf(PortalScreenshot::Answer::Outcome outcome, QString message)
{
    PortalScreenshot::Answer answer;
    answer.outcome = outcome;
    answer.message = std::move(message);
    return answer;
}

bool missingInterface(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs:
        return true;
    default:
        return false;
    }
}

} // namespace

PortalScreenshot::PortalScreenshot(QDBusConnection bus, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_timeout(timeout)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        qCWarning(lcPlatform).noquote() << "Quillo: the screenshot portal did not answer in time";
        finish(answerOf(Answer::Outcome::failed, QStringLiteral("The screenshot portal did not answer.")));
    });
}

PortalScreenshot::~PortalScreenshot()
{
    stopListening();
}

QString PortalScreenshot::requestPath(const QString &uniqueName, const QString &token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return objectPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

bool PortalScreenshot::available()
{
    if (m_available)
        return *m_available;
    if (!m_bus.isConnected()) {
        m_available = false;
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << screenshotInterface << QStringLiteral("version");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, 5000);
    m_available = reply.type() == QDBusMessage::ReplyMessage;
    if (!*m_available)
        qCInfo(lcPlatform).noquote() << "Quillo: no screenshot portal in this session:"
                                     << reply.errorMessage();
    return *m_available;
}

void PortalScreenshot::take(Done done)
{
    if (!available()) {
        done(answerOf(
            Answer::Outcome::unavailable,
            QStringLiteral("This session offers no screenshot portal (org.freedesktop.portal.Screenshot).")));
        return;
    }
    m_waiting.push_back(std::move(done));
    if (!m_current)
        startNext();
}

void PortalScreenshot::startNext()
{
    if (m_current || m_waiting.empty())
        return;
    m_current = std::move(m_waiting.front());
    m_waiting.pop_front();
    const QString token =
        QStringLiteral("quillo%1_%2").arg(++m_serial).arg(QRandomGenerator::global()->generate());
    // Subscribed before asking: the answer may come before the call returns.
    listen(requestPath(m_bus.baseService(), token));
    m_asked = QDateTime::currentDateTimeUtc();
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, screenshotInterface,
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), false);
    call << QString() << options;
    m_timer.start(m_timeout);
    const QString asked = m_path;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(m_timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        if (m_path != asked)
            return; // answered, timed out or given up meanwhile
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            if (missingInterface(error))
                m_available = false;
            finish(answerOf(missingInterface(error) ? Answer::Outcome::unavailable : Answer::Outcome::failed,
                            QStringLiteral("The screenshot portal failed: %1").arg(error.message())));
            return;
        }
        // Portals before version 0.9 of the protocol choose the handle themselves.
        const QString handle = reply.value().path();
        if (handle != m_path)
            listen(handle);
    });
}

void PortalScreenshot::listen(const QString &path)
{
    stopListening();
    m_path = path;
    m_bus.connect(service, m_path, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenshot::stopListening()
{
    if (m_path.isEmpty())
        return;
    m_bus.disconnect(service, m_path, requestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    m_path.clear();
}

void PortalScreenshot::onResponse(uint response, const QVariantMap &results)
{
    if (m_path.isEmpty() || (calledFromDBus() && message().path() != m_path))
        return;
    switch (response) {
    case 0: {
        Answer answer = answerOf(Answer::Outcome::taken, {});
        answer.uri = results.value(QStringLiteral("uri")).toString();
        if (answer.uri.isEmpty()) {
            answer =
                answerOf(Answer::Outcome::failed, QStringLiteral("The screenshot portal named no file."));
        }
        finish(std::move(answer));
        return;
    }
    case 1:
        finish(answerOf(Answer::Outcome::refused, QStringLiteral("Taking a screenshot was not allowed.")));
        return;
    default:
        finish(answerOf(Answer::Outcome::failed,
                        QStringLiteral("The screenshot portal could not take a still.")));
        return;
    }
}

void PortalScreenshot::finish(Answer answer)
{
    m_timer.stop();
    stopListening();
    answer.asked = m_asked;
    Done done = std::move(m_current);
    m_current = nullptr;
    if (done)
        done(std::move(answer));
    startNext();
}

} // namespace quillo
