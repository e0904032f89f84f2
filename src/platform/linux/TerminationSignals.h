// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillo {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, a service manager stopping us, Ctrl+C) into a signal on
// the main thread, so that they take the ordinary quit path and the application cleans up behind itself.
// The handler only writes one byte to a pipe; everything else happens in the event loop. One per process.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then keep their default action).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quillo
