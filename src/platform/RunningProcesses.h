// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

namespace quillo {

// The names of the running processes, as the kernel lists them (/proc/<pid>/comm: at most 15 characters).
class RunningProcesses
{
public:
    static QStringList names(const QString &procRoot = QStringLiteral("/proc"))
    {
        QStringList result;
        const QDir root(procRoot);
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
};

} // namespace quillo
