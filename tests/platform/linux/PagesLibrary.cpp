// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A library the test module links: mapped first when the module is loaded.
#include "PagesModuleData.h"

namespace {
// Read through volatile, or the sum would be folded while compiling and the bytes left out.
__attribute__((used)) const auto bytes = quillo::test::pagesData(3);
}

extern "C" __attribute__((visibility("default"))) unsigned quillo_test_library_sum()
{
    unsigned sum = 0;
    const volatile unsigned char *read = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        sum += read[i];
    return sum;
}
