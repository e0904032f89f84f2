// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace quillo {

class PortalResponses;

// The ScreenCast portal's handshake for one monitor: CreateSession, SelectSources (the cursor embedded or
// hidden, the permission kept with persist mode 2), Start (the desktop may show its chooser), then
// OpenPipeWireRemote. Each Response is expected before its call. The session is closed when this object
// goes, so the desktop stops streaming.
class ScreenCastPortal : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QRect displayPoints; // the display asked for, in Qt's global points
        QSize displayPixels;
        bool cursor = true;
        QString restoreToken; // empty: the desktop asks (or picks) anew
    };
    struct Answer
    {
        enum class Outcome { ready, cancelled, failed };
        Outcome outcome = Outcome::failed;
        QString message; // failed: why, for the user
        int fd = -1;     // ready: the PipeWire remote, owned by the receiver
        quint32 node = 0;
        QString restoreToken; // ready: the permission to keep, or empty
    };
    using Done = std::function<void(Answer)>;

    // stepTimeout bounds each call but Start, which waits for the user as long as startTimeout.
    explicit ScreenCastPortal(QDBusConnection bus,
                              std::chrono::milliseconds stepTimeout = std::chrono::seconds(20),
                              std::chrono::milliseconds startTimeout = std::chrono::minutes(5),
                              QObject *parent = nullptr);
    ~ScreenCastPortal() override;

    // Whether the bus offers the ScreenCast interface; asked once, then kept. start() does not wait for it:
    // the interface's properties are asked beside the first call.
    bool available();
    // Runs the handshake; done is called once, on the main thread, never after this object is gone.
    void start(const Request &request, Done done);
    // How long the handshake waited for the portal's answers; the rest of it was this side's work.
    std::chrono::nanoseconds waited() const { return m_waited; }

private:
    enum class Step { idle, createSession, awaitProperties, selectSources, start, openRemote, done };

    void call(Step step, const QString &method, const QList<QVariant> &arguments, QVariantMap options);
    void listen(const QString &path);
    void stopListening();
    void onResponse(const QString &path, uint response, const QVariantMap &results);
    void advance(const QVariantMap &results);
    void askProperties();
    void selectSources();
    void openRemote();
    void finish(Answer answer);
    void fail(const QString &message);
    static QString noPortal();
    void closeSession();
    void asked();
    void answered();

    QDBusConnection m_bus;
    std::chrono::milliseconds m_stepTimeout;
    std::chrono::milliseconds m_startTimeout;
    QTimer m_timer;
    QPointer<PortalResponses> m_responses;
    std::optional<uint> m_version;
    uint m_cursorModes = 0;
    Request m_request;
    Done m_done;
    Step m_step = Step::idle;
    QString m_path;     // the request awaiting its Response
    QString m_listened; // the request path whose Response is expected
    QString m_session;
    QString m_restoreToken;
    quint32 m_node = 0;
    quint64 m_serial = 0;
    std::chrono::steady_clock::time_point m_askedAt;
    std::chrono::nanoseconds m_waited{0};
};

} // namespace quillo
