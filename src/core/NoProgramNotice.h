// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// What the user reads when the desktop had no program to hand a file to (no launcher installed, or none
// set up for its type): a silent failure would look like a click that did nothing.
namespace NoProgramNotice {

// "No program is set up to open PNG files", by the file's suffix; "these files" when it has none.
QString text(const QString &path);

} // namespace NoProgramNotice

} // namespace quillo
