// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FreedMemory.h"

// Included first: it says whether this is the GNU C library at all (__GLIBC__ comes from its headers).
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quillo::FreedMemory {

void returnToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace quillo::FreedMemory
