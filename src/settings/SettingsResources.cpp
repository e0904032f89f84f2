// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsResources.h"

#include <QtGlobal>

// Outside the namespace: the macro declares the resource's global initialiser.
static void initSettingsResources()
{
    Q_INIT_RESOURCE(settings);
}

namespace quillo {

void loadSettingsResources()
{
    static const bool loaded = [] {
        initSettingsResources();
        return true;
    }();
    (void)loaded;
}

} // namespace quillo
