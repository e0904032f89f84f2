// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsTab.h"

#include <QString>

namespace quillo {

// How a page appears in the sidebar: its title, its symbol and the colour of the tile behind the symbol.
struct SettingsTabInfo
{
    QString title;
    QString symbol;
    quint32 tileColor; // 0xRRGGBB

    static SettingsTabInfo of(SettingsTab tab);
};

} // namespace quillo
