// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A library the test module links: mapped first when the module is loaded.
#include "PagesModuleData.h"

namespace {
__attribute__((used)) const auto bytes = quillo::test::pagesData(3);
}

extern "C" __attribute__((visibility("default"))) unsigned quillo_test_library_sum()
{
    return quillo::test::sumOf(bytes);
}
