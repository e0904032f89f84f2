// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// The C library keeps memory freed by large work (text engines, full-size images handled on worker threads,
// each thread with an arena of its own) for later use instead of giving it back; a resident agent gives it
// back once such work is over. A no-op where the C library offers no way to.
namespace FreedMemory {

void returnToSystem();

} // namespace FreedMemory

} // namespace quillo
