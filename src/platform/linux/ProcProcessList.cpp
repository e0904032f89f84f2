// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ProcProcessList.h"

#include <QDir>
#include <QFile>

namespace quillo {

ProcProcessList::ProcProcessList(QString procRoot) : m_root(std::move(procRoot)) {}

QStringList ProcProcessList::names() const
{
    QStringList result;
    const QDir root(m_root);
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toUInt(&isPid);
        if (!isPid)
            continue;
        QFile comm(root.filePath(entry + QStringLiteral("/comm")));
        // A process may end between listing and reading; it is simply not running any more.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.read(256)).trimmed();
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

} // namespace quillo
