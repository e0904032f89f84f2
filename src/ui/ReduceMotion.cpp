// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReduceMotion.h"

#include "ui/DesktopSettings.h"

#include <QByteArray>
#include <QtGlobal>

namespace quillo {

bool ReduceMotion::isOn()
{
    const QByteArray forced = qgetenv("QUILLO_REDUCE_MOTION");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return DesktopSettings::animationsDisabled().value_or(false);
}

} // namespace quillo
