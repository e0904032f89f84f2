// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wayland/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace quillo::test {

class FakeGlobalShortcutsPortal;

// One session of the double, at its own object path: Close ends it and tells the portal.
class FakePortalSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    FakePortalSession(std::function<void()> onClose) : m_onClose(std::move(onClose)) {}

public slots:
    void Close() { m_onClose(); }

private:
    std::function<void()> m_onClose;
};

// The GlobalShortcuts interface of a desktop portal, on its own connection to the test's private session
// bus and on a thread of its own, as the portal of a desktop that binds keys for its programs: sessions
// with their own objects, BindShortcuts answered with each shortcut's trigger as the desktop writes it (the
// preferred one, else "Unassigned"), and Activated, Deactivated and a session's Closed sent when the test
// says.
class FakeGlobalShortcutsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    struct Bind
    {
        QString session;
        PortalShortcutList shortcuts;
    };

    FakeGlobalShortcutsPortal()
        : m_name(QStringLiteral("fake-shortcuts-portal-%1").arg(++instances())),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name))
    {
        PortalShortcut::registerType();
        m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        moveToThread(&m_thread);
        m_thread.start();
    }
    ~FakeGlobalShortcutsPortal() override
    {
        m_thread.quit();
        m_thread.wait();
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(m_name);
    }

    uint version() const { return 1; }

    void setBindResponse(uint code)
    {
        const QMutexLocker lock(&m_mutex);
        m_bindResponse = code;
    }
    QList<Bind> binds() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_binds;
    }
    QStringList sessions() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_sessions;
    }
    QStringList closed() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_closed;
    }

    void activate(const QString &session, const QString &id, qulonglong timestamp)
    {
        sendKey(QStringLiteral("Activated"), session, id, timestamp);
    }
    void deactivate(const QString &session, const QString &id, qulonglong timestamp)
    {
        sendKey(QStringLiteral("Deactivated"), session, id, timestamp);
    }
    // The user gives id another key in the desktop's settings.
    void changeTrigger(const QString &session, const QString &id, const QString &text)
    {
        QVariantMap properties{{QStringLiteral("trigger_description"), text}};
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("ShortcutsChanged"));
        signal << QVariant::fromValue(QDBusObjectPath(session))
               << QVariant::fromValue(PortalShortcutList{{id, properties}});
        m_bus.send(signal);
    }
    // The desktop ends a session (its settings reset, the user revoked it).
    void closeFromDesktop(const QString &session)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
        signal << QVariantMap();
        m_bus.send(signal);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        const QString handle = handleOf(options);
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/") + senderPart() +
                                QLatin1Char('/') +
                                options.value(QStringLiteral("session_handle_token")).toString();
        auto object = std::make_unique<FakePortalSession>([this, session] {
            const QMutexLocker lock(&m_mutex);
            m_closed << session;
        });
        m_bus.registerObject(session, object.get(), QDBusConnection::ExportAllSlots);
        object->moveToThread(thread());
        m_sessionObjects.push_back(std::move(object));
        {
            const QMutexLocker lock(&m_mutex);
            m_sessions << session;
        }
        QVariantMap results;
        results.insert(QStringLiteral("session_handle"), session);
        respondLater(handle, 0, results);
        return QDBusObjectPath(handle);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session,
                                  const QList<quillo::PortalShortcut> &shortcuts, const QString &,
                                  const QVariantMap &options)
    {
        const QString handle = handleOf(options);
        uint code;
        {
            const QMutexLocker lock(&m_mutex);
            m_binds.append({session.path(), shortcuts});
            code = m_bindResponse;
        }
        PortalShortcutList answered;
        for (const PortalShortcut &shortcut : shortcuts) {
            QVariantMap properties;
            properties.insert(QStringLiteral("description"), shortcut.properties.value("description"));
            const QString preferred =
                shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            properties.insert(QStringLiteral("trigger_description"),
                              preferred.isEmpty() ? QStringLiteral("Unassigned")
                                                  : QStringLiteral("Desktop ") + preferred);
            answered.append({shortcut.id, properties});
        }
        QVariantMap results;
        if (code == 0)
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(answered));
        respondLater(handle, code, results);
        return QDBusObjectPath(handle);
    }

private:
    QString senderPart() const
    {
        QString sender = message().service().mid(1);
        return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    }
    QString handleOf(const QVariantMap &options) const
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/") + senderPart() + QLatin1Char('/') +
               options.value(QStringLiteral("handle_token")).toString();
    }
    // The answer goes out right behind the reply, as fast as a portal can be.
    void respondLater(const QString &handle, uint code, const QVariantMap &results)
    {
        QTimer::singleShot(0, this, [this, handle, code, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << code << results;
            m_bus.send(signal);
        });
    }
    void sendKey(const QString &member, const QString &session, const QString &id, qulonglong timestamp)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), member);
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << timestamp << QVariantMap();
        m_bus.send(signal);
    }
    static int &instances()
    {
        static int count = 0;
        return count;
    }

    QString m_name;
    QDBusConnection m_bus;
    QThread m_thread;
    mutable QMutex m_mutex;
    uint m_bindResponse = 0;
    QList<Bind> m_binds;
    QStringList m_sessions;
    QStringList m_closed;
    std::vector<std::unique_ptr<FakePortalSession>> m_sessionObjects;
};

} // namespace quillo::test
