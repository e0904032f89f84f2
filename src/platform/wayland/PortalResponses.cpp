// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalResponses.h"

#include <QCoreApplication>
#include <QDBusMessage>

namespace quillo {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");

} // namespace

PortalResponses &PortalResponses::of(const QDBusConnection &bus)
{
    static QHash<QString, QPointer<PortalResponses>> made;
    QPointer<PortalResponses> &found = made[bus.name()];
    if (!found) // gone with the application, or not made yet
        found = new PortalResponses(bus);
    return *found;
}

PortalResponses::PortalResponses(QDBusConnection bus)
    : QObject(QCoreApplication::instance()), m_bus(std::move(bus))
{
    subscribe();
}

void PortalResponses::subscribe()
{
    // Any path: the portal sends a request's answer to its caller alone. With the portal's name, Qt follows
    // its owner and drops signals from anyone else. Tried again at the next request if the bus refused.
    if (!m_subscribed)
        m_subscribed = m_bus.connect(service, QString(), QStringLiteral("org.freedesktop.portal.Request"),
                                     QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
}

void PortalResponses::expect(const QString &path, QObject *receiver, Handler handler)
{
    subscribe();
    m_waiting.insert(path, Waiting{receiver, std::move(handler)});
}

void PortalResponses::forget(const QString &path)
{
    m_waiting.remove(path);
}

void PortalResponses::onResponse(uint response, const QVariantMap &results)
{
    const auto found = m_waiting.find(message().path());
    if (found == m_waiting.end())
        return;
    const Waiting waiting = std::move(*found);
    m_waiting.erase(found);
    if (waiting.receiver)
        waiting.handler(response, results);
}

} // namespace quillo
