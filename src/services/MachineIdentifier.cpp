// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/MachineIdentifier.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

namespace quillo::MachineIdentifier {

QString digestHexString(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

QString fromMachineId(const QByteArray &machineId)
{
    QByteArray id = machineId.trimmed();
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    return digestHexString(QCryptographicHash::hash("quillo:" + id, QCryptographicHash::Sha256));
}

QString current()
{
    static const QString identifier = [] {
        QFile file(QStringLiteral("/etc/machine-id"));
        QByteArray id;
        if (file.open(QIODevice::ReadOnly))
            id = file.read(256);
        return fromMachineId(id);
    }();
    return identifier;
}

} // namespace quillo::MachineIdentifier
