// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenMP entry points the text engine's library calls, run on the calling thread. The engine opens a
// parallel region for every time step of every line (its four gates as sections), and the OpenMP runtime
// ends each one, even a team of one thread, with a futex wake system call: about 180 000 of them for a
// full terminal screen, a quarter of its reading's processor time. Our bands are the parallelism and the
// engine's teams are held to one thread anyway (TextEngine), so a region is simply its body called here.
// Only the engine's library is pointed here (LibraryImports): the program already has the runtime in its
// global scope (through Qt's hashing library), which keeps answering everyone else.
#include "text/EngineTeams.h"

#include "platform/LibraryImports.h"

#include <atomic>

namespace quillo::EngineTeams {

namespace {

std::atomic<quint64> regions{0};

// The sections of the innermost region this thread runs: the next to hand out and how many there are.
struct Sections
{
    unsigned next = 1;
    unsigned count = 0;
};
thread_local Sections sections;

// What the compiler makes of "#pragma omp parallel" and "#pragma omp parallel sections"; inside, a region
// asks omp_get_num_threads() (1 outside any team) and the next section's number (0: none left).
void parallel(void (*body)(void *), void *data, unsigned, unsigned)
{
    regions.fetch_add(1, std::memory_order_relaxed);
    body(data);
}

void parallelSections(void (*body)(void *), void *data, unsigned, unsigned count, unsigned)
{
    regions.fetch_add(1, std::memory_order_relaxed);
    const Sections outer = sections;
    sections = {1, count};
    body(data);
    sections = outer;
}

unsigned nextSection()
{
    return sections.next <= sections.count ? sections.next++ : 0;
}

void sectionsEnd() {}

} // namespace

bool takeOver()
{
    // Every entry the engine imports or none (LibraryImports): a region begun by the runtime must end in it.
    static const bool taken = [] {
        const int replaced = LibraryImports::replace(
            "/libtesseract.so.", {{"GOMP_parallel", reinterpret_cast<void *>(&parallel)},
                                  {"GOMP_parallel_sections", reinterpret_cast<void *>(&parallelSections)},
                                  {"GOMP_sections_next", reinterpret_cast<void *>(&nextSection)},
                                  {"GOMP_sections_end_nowait", reinterpret_cast<void *>(&sectionsEnd)}});
        return replaced > 0;
    }();
    return taken;
}

quint64 regionsRun()
{
    return regions.load(std::memory_order_relaxed);
}

} // namespace quillo::EngineTeams
