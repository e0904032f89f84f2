// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/AlertOnlySounds.h"

#include <QApplication>

namespace quillo {

void AlertOnlySounds::playAlert()
{
    QApplication::beep();
}

} // namespace quillo
