// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace quillo {

class Scheduler;

// The short confirmations of one window ("Copied", "Saved"): the message on show, hidden again
// 1.4 s after the newest show. The token keeps an older timer from hiding a newer message.
class ToastCenter : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 hideDelayMs = 1400;
    // A failure holds a reason to read: it stays as long as an upload's failure does.
    static constexpr qint64 failureHideDelayMs = 8000;

    explicit ToastCenter(Scheduler &scheduler, QObject *parent = nullptr);

    const std::optional<QString> &message() const { return m_message; }
    qint64 token() const { return m_token; }
    void show(const QString &message);
    void showFailure(const QString &message);

signals:
    // Only when the message really changes.
    void messageChanged(const std::optional<QString> &message);
    void tokenChanged(qint64 token);

private:
    void showFor(const QString &message, qint64 hideAfterMs);
    void setMessage(const std::optional<QString> &message);

    Scheduler &m_scheduler;
    std::optional<QString> m_message;
    qint64 m_token = 0;
};

} // namespace quillo
