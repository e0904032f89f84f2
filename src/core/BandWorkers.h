// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quillo {

// Threads of their own that work on the bands of one picture (painting, encoding) together with the calling
// thread. The calling thread takes bands too and never waits for a helper to start: on a worker of the
// global pool (the pipeline's job) a nested wait for that same pool's threads competed with the pool's other
// jobs and left the picture to a helper that had not started yet; threads started for one picture and
// joined after it waited for every one of them to be scheduled, which under load took milliseconds.
class BandWorkers
{
public:
    // Calls paint(band) once for every band in [0, count), on the calling thread and up to most (at most
    // helpers()) more, and returns when all calls have returned. Any thread; paint must be safe to run on
    // several at once and must not throw.
    static void run(int count, const std::function<void(int band)> &paint);
    static void run(int count, const std::function<void(int band)> &paint, int most);
    // How many threads may help the calling one.
    static int helpers();
    // Gives back what the helpers' arenas keep free (FreedMemory::returnToSystem).
    static void returnFreedMemory();
};

} // namespace quillo
