// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MakerServer.h"

#include <QCoreApplication>

namespace quillo::MakerServer {

QString missingText()
{
    return QCoreApplication::translate("MakerServer", "This build has no Quillo server set up.");
}

} // namespace quillo::MakerServer
