// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The descriptor owner lives with the Qt-free pieces the launcher is built from.
#include "base/UniqueFd.h"
