// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moved to the interface kit, where the history window's export sheet can use it too.
#include "ui/SettingsText.h"
