// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace quillo {

// The programs running in the session, by process name. Reading the list starts no process and never waits
// on another program.
class ProcessList
{
public:
    virtual ~ProcessList() = default;

    // The names as the system lists them (on Linux at most 15 characters).
    virtual QStringList names() const = 0;
};

} // namespace quillo
