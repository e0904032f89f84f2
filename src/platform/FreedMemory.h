// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QThreadPool;

namespace quillo {

// The C library keeps memory freed by large work (text engines, full-size images handled on worker threads,
// each thread with an arena of its own) for later use instead of giving it back; a resident agent gives it
// back once such work is over. No-ops where the C library offers no way to.
namespace FreedMemory {

// Blocks of 1 MB and more (every picture: a 1080p screen is 8 MB) mapped on their own, so each goes back
// when it is freed; smaller ones from the arenas, each keeping up to 64 MB free at its end. Pictures freed
// into the arenas stayed there: ten captures in a row left over 200 MB free in them, spread over the workers'
// arenas. Fixed at start because the C library otherwise raises the mapping threshold to the largest block
// freed. Also bounds the number of arenas to two per core. Called before any other thread starts.
void fixThresholds();

// Free pages of every arena, and the free end of the calling thread's one and of the main heap. Returns at
// once when another return is under way.
void returnToSystem();

// As returnToSystem, and the free end of every arena of pool's threads and of threads that have ended: the C
// library gives an arena's end back only from a thread using it; skipped unless more is free in the arenas
// than after the last time, and while one of pool's threads is busy (the calling one included): it is
// tried again at the next call.
void returnToSystem(QThreadPool &pool);

} // namespace FreedMemory

} // namespace quillo
