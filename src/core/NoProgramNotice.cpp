// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NoProgramNotice.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillo {

QString NoProgramNotice::text(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix.isEmpty())
        return QCoreApplication::translate("NoProgramNotice", "No program is set up to open these files");
    return QCoreApplication::translate("NoProgramNotice", "No program is set up to open %1 files")
        .arg(suffix);
}

} // namespace quillo
