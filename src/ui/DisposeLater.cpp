// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DisposeLater.h"

#include "ui/HUDWindow.h"

namespace quillo {

void disposeLater(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *panel = qobject_cast<HUDWindow *>(widget)) {
        panel->dispose();
        return;
    }
    widget->hide();
    widget->deleteLater();
}

} // namespace quillo
