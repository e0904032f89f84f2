// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quillo::MachineIdentifier {

// Lower-case hexadecimal, two digits per byte, no separators.
QString digestHexString(const QByteArray &digest);

// SHA-256 of "quillo:" and the system's machine id, as 64 hexadecimal digits; a random id stands in for a
// missing one (then the identifier lasts until the program quits). The prefix never changes, so a machine
// keeps its identifier from one release to the next.
QString fromMachineId(const QByteArray &machineId);

// fromMachineId() of /etc/machine-id, read once per process.
QString current();

} // namespace quillo::MachineIdentifier
