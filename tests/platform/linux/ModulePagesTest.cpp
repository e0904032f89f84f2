// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A module's pages, and those of the libraries it brought in, are given back to the system while it lies
// unused, and read again from their files when it is next used. The module and its library are the test's
// own, so no other process shares (and keeps) their pages.
#include "platform/ModuleLibrary.h"
#include "support/MappedLibraries.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace quillo {
namespace {

using Sum = unsigned (*)();

qint64 ownPages(const char *part)
{
    return mappedKilobytes(part, "Private_Clean");
}

// The build has just written the files: their pages are still dirty, and the system writes them out before
// it can drop them. Installed libraries' pages are clean.
void settleOnDisk(const QString &folder)
{
    for (const char *name : {"libquillo_test_pages_module.so", "libquillo_test_pages_library.so"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        ASSERT_EQ(::fsync(file.handle()), 0) << name;
    }
}

TEST(ModulePagesTest, AModuleAndTheLibrariesItBroughtGiveTheirPagesBackAndReadThemAgain)
{
    EXPECT_FALSE(ModuleLibrary::pageOut("libquillo_test_pages_module.so")) << "never loaded";

    settleOnDisk(QStringLiteral(QUILLO_TEST_PAGES_MODULES));
    QString error;
    const auto sum = reinterpret_cast<Sum>(
        ModuleLibrary::resolve("libquillo_test_pages_module.so", "quillo_test_module_sum", &error));
    ASSERT_NE(sum, nullptr) << error.toStdString();
    const unsigned first = sum();
    const qint64 module = ownPages("/libquillo_test_pages_module.");
    const qint64 library = ownPages("/libquillo_test_pages_library.");
    ASSERT_GE(module, 400);
    ASSERT_GE(library, 400);

    if (!ModuleLibrary::pageOut("libquillo_test_pages_module.so"))
        GTEST_SKIP() << "this system cannot give mapped pages back";
    EXPECT_LT(ownPages("/libquillo_test_pages_module."), module / 10);
    EXPECT_LT(ownPages("/libquillo_test_pages_library."), library / 10);
    EXPECT_GT(mappedKilobytes("libQt6Core"), 0) << "a library mapped before the module is not the module's";

    EXPECT_EQ(sum(), first);
    EXPECT_GE(ownPages("/libquillo_test_pages_module."), 400) << "read again";
}

} // namespace
} // namespace quillo
