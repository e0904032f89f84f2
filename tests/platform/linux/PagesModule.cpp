// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A module of the test's own, loaded through ModuleLibrary: no other process maps its pages.
#include "PagesModuleData.h"

extern "C" unsigned quillo_test_library_sum();

namespace {
__attribute__((used)) const auto bytes = quillo::test::pagesData(5);
}

extern "C" __attribute__((visibility("default"))) unsigned quillo_test_module_sum()
{
    return quillo::test::sumOf(bytes) + quillo_test_library_sum();
}
