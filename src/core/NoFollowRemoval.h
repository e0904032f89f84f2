// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// Removal that never follows a symbolic link: each step is taken relative to an open folder, and a link is
// removed as a link, its target untouched, so a link planted in our folders cannot send a delete elsewhere.
namespace NoFollowRemoval {

// Removes everything inside the open folder dirFd and keeps the folder. False when something could not be
// removed.
bool removeContents(int dirFd);

// Removes the entry name inside the open folder parentFd: a file or link is unlinked, a folder emptied and
// removed. True when it is gone (also when it was never there).
bool removeEntry(int parentFd, const char *name);

} // namespace NoFollowRemoval

} // namespace quillo
