// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace quillo {

// Asks the desktop portal's Screenshot interface for a still of the whole desktop, without a dialog of its
// own. One request is in flight at a time (the portal of wlroots writes every still to the same file); later
// ones wait their turn. The answer's Response signal is subscribed to before the call, so a fast portal
// cannot answer into the void; a portal that does not answer in time fails the request, and its late
// answer is ignored.
class PortalScreenshot : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    struct Answer
    {
        enum class Outcome {
            taken,       // uri names the still
            refused,     // the user or the desktop said no (Response 1)
            unavailable, // the session has no Screenshot portal
            failed,      // the portal failed (Response 2, an error, no answer in time)
        };
        Outcome outcome = Outcome::failed;
        QString uri;
        QString message;
        QDateTime asked; // when the request went out, before the still can have been written
    };
    using Done = std::function<void(Answer)>;

    explicit PortalScreenshot(QDBusConnection bus,
                              std::chrono::milliseconds timeout = std::chrono::seconds(20),
                              QObject *parent = nullptr);
    ~PortalScreenshot() override;

    // Whether the bus offers the Screenshot interface; asked once (it may start the portal), then kept.
    bool available();
    // Answers once, on the main thread, maybe before returning (no portal).
    void take(Done done);

    // Where the portal publishes the answer to a request: its handle for the caller's unique bus name and
    // the request's token.
    static QString requestPath(const QString &uniqueName, const QString &token);

private slots:
    void onResponse(uint response, const QVariantMap &results);

private:
    void startNext();
    void listen(const QString &path);
    void stopListening();
    void finish(Answer answer);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    QTimer m_timer;
    std::optional<bool> m_available;
    std::deque<Done> m_waiting;
    Done m_current;
    QString m_path; // the request in flight, empty when none
    QDateTime m_asked;
    quint64 m_serial = 0;
};

} // namespace quillo
