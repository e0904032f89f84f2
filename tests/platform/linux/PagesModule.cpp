// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A module of the test's own, loaded through ModuleLibrary: no other process maps its pages.
#include "PagesModuleData.h"

extern "C" unsigned quillo_test_library_sum();

namespace {
// Read through volatile, or the sum would be folded while compiling and the bytes left out.
__attribute__((used)) const auto bytes = quillo::test::pagesData(5);
}

// Reads every byte of the module's and of its library's data.
extern "C" __attribute__((visibility("default"))) unsigned quillo_test_module_sum()
{
    unsigned sum = 0;
    const volatile unsigned char *read = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        sum += read[i];
    return sum + quillo_test_library_sum();
}
