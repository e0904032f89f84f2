// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo::MakerServer {

// What Ask Claude, its settings and library uploads say in a build made without the maker's server: nothing
// is wrong with the connection, there is nowhere to connect to.
QString missingText();

} // namespace quillo::MakerServer
