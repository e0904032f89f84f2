// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/KeyringWrites.h"

#include "core/AsyncTask.h"

#include <QEventLoop>
#include <QTimer>

namespace quillo {

void KeyringWrites::add(QFuture<QString> write)
{
    forgetAnswered();
    if (!write.isFinished())
        m_writes.append(std::move(write));
}

bool KeyringWrites::finish(std::chrono::milliseconds bound)
{
    forgetAnswered();
    if (m_writes.isEmpty())
        return true;
    QEventLoop loop;
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    for (const QFuture<QString> &write : std::as_const(m_writes)) {
        whenFinished(write, &loop, [this, &loop](const QFuture<QString> &) {
            forgetAnswered();
            if (m_writes.isEmpty())
                loop.quit();
        });
    }
    loop.exec();
    forgetAnswered();
    return m_writes.isEmpty();
}

void KeyringWrites::forgetAnswered()
{
    m_writes.removeIf([](const QFuture<QString> &write) { return write.isFinished(); });
}

} // namespace quillo
