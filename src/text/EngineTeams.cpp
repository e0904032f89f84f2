// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenMP entry points the text engine's library calls, run on the calling thread. The engine opens a
// parallel region for every time step of every line (its four gates as sections), and the OpenMP runtime
// ends each one, even a team of one thread, with a futex wake system call: about 180 000 of them for a
// full terminal screen, a quarter of its reading's processor time. Our bands are the parallelism and the
// engine's teams are held to one thread anyway (TextEngine), so a region is simply its body called here.
// The module is loaded with its own symbols first (TextEngineFunctions::ownSymbolsFirst): the program
// already has the OpenMP runtime in its global scope (through Qt's hashing library), which would otherwise
// answer the engine's calls.
#include "text/EngineTeams.h"

#include <atomic>

namespace {

std::atomic<quint64> regions{0};

// The sections of the innermost region this thread runs: the next to hand out and how many there are.
struct Sections
{
    unsigned next = 1;
    unsigned count = 0;
};
thread_local Sections sections;

} // namespace

namespace quillo::EngineTeams {

quint64 regionsRun()
{
    return regions.load(std::memory_order_relaxed);
}

} // namespace quillo::EngineTeams

// The compiler's calls for "#pragma omp parallel" and "#pragma omp parallel sections"; inside, a region
// asks omp_get_num_threads() (1 outside any team) and the next section's number (0: none left).
extern "C" {

Q_DECL_EXPORT void GOMP_parallel(void (*body)(void *), void *data, unsigned, unsigned)
{
    regions.fetch_add(1, std::memory_order_relaxed);
    body(data);
}

Q_DECL_EXPORT void GOMP_parallel_sections(void (*body)(void *), void *data, unsigned, unsigned count,
                                          unsigned)
{
    regions.fetch_add(1, std::memory_order_relaxed);
    const Sections outer = sections;
    sections = {1, count};
    body(data);
    sections = outer;
}

Q_DECL_EXPORT unsigned GOMP_sections_next()
{
    return sections.next <= sections.count ? sections.next++ : 0;
}

Q_DECL_EXPORT void GOMP_sections_end_nowait() {}
}
