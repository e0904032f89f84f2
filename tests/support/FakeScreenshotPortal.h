// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

#include <optional>

namespace quillo::test {

// The Screenshot interface of a desktop portal, on its own connection to the test's private session bus
// (dbus-run-session), owning the portal's name, and on a thread of its own, as a portal is another process:
// the client may block on it. Each request gets its handle as the protocol says; the answer (the Response
// signal on that handle) goes out as the test states: at once after the reply, or only when the test sends
// it.
class FakeScreenshotPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

public:
    struct Request
    {
        QString caller; // the caller's unique name
        QString handle;
        QVariantMap options;
    };

    // withScreenshot false: the portal runs but offers no Screenshot interface.
    explicit FakeScreenshotPortal(bool withScreenshot = true)
        : m_name(QStringLiteral("fake-portal-%1").arg(++instances())),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name))
    {
        if (withScreenshot)
            m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        moveToThread(&m_thread);
        m_thread.start();
    }
    ~FakeScreenshotPortal() override
    {
        m_thread.quit();
        m_thread.wait();
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(m_name);
    }

    uint version() const { return 2; }

    // How later requests are answered: with the code and the address, or (none) only by answer().
    void setResponse(std::optional<uint> code, const QString &answerUri = QStringLiteral("file:///none.png"))
    {
        const QMutexLocker lock(&m_mutex);
        m_response = code;
        m_uri = answerUri;
    }
    QList<Request> requests() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }

    // Sends the Response signal of a request.
    void answer(const QString &handle, uint code, const QString &answerUri)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        if (code == 0)
            results.insert(QStringLiteral("uri"), answerUri);
        signal << code << results;
        m_bus.send(signal);
    }

public slots:
    QDBusObjectPath Screenshot(const QString &parentWindow, const QVariantMap &options)
    {
        Q_UNUSED(parentWindow);
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                               QLatin1Char('/') + options.value(QStringLiteral("handle_token")).toString();
        const QMutexLocker lock(&m_mutex);
        m_requests.append({message().service(), handle, options});
        if (m_response) {
            const uint code = *m_response;
            const QString answerUri = m_uri;
            // The answer goes out right behind the reply, as fast as a portal can be.
            QTimer::singleShot(0, this, [this, handle, code, answerUri] { answer(handle, code, answerUri); });
        }
        return QDBusObjectPath(handle);
    }

private:
    static int &instances()
    {
        static int count = 0;
        return count;
    }

    QString m_name;
    QDBusConnection m_bus;
    QThread m_thread;
    mutable QMutex m_mutex;
    std::optional<uint> m_response = 0u;
    QString m_uri;
    QList<Request> m_requests;
};

} // namespace quillo::test
