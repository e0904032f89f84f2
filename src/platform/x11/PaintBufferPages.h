// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QBackingStore;

namespace quillo {

// The memory under a window's paint buffer, which the X11 backing store keeps in a shared memory segment
// (MIT-SHM). The segment and its attachment are slow to make anew, the pages under it are not: they can go
// back to the system while the window waits unseen, and come back, zeroed, when it is next painted.
class PaintBufferPages
{
public:
    // Gives the pages back; the buffer keeps its size and its segment. False where the buffer is not in
    // shared memory (no MIT-SHM) or not made yet.
    static bool release(QBackingStore &store);
    // Brings the pages back ahead of the next paint, on a thread of its own so that the caller does not
    // wait for the page faults (tens of milliseconds for a display-sized buffer on a loaded machine).
    // Nothing to do (and no thread) while they are all in memory.
    static void refill(QBackingStore &store);
    // How many bytes of the buffer are in memory now (tests, figures); -1 where that cannot be told.
    static long long resident(QBackingStore &store);
};

} // namespace quillo
