// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include <chrono>

namespace quillo {

// Keyring writes on their way. The keyring answers over D-Bus through the main loop, so a process that
// quits right after asking (a session ending while a secret is typed) loses the write and the keyring keeps
// the old secret; finish() lets them land first. Main thread only.
class KeyringWrites
{
public:
    void add(QFuture<QString> write);
    // Runs the event loop until every write has answered or bound has passed, whichever comes first; true
    // when each answered (failures count as answers).
    bool finish(std::chrono::milliseconds bound);

private:
    void forgetAnswered();

    QList<QFuture<QString>> m_writes;
};

} // namespace quillo
