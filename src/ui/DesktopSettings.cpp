// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DesktopSettings.h"

namespace quillo {

namespace {
DesktopSettings::Answers &answers()
{
    static DesktopSettings::Answers current;
    return current;
}
} // namespace

const DesktopSettings::Answers &DesktopSettings::current()
{
    return answers();
}

void DesktopSettings::setCurrent(const Answers &current)
{
    answers() = current;
}

} // namespace quillo
