// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A library's imported calls pointed at our own function: that library's calls alone, all entries or none,
// nothing for a library that is not loaded or does not import the symbol. Qt's own use of getenv is the
// real library here, put back after each case.
#include "platform/LibraryImports.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillo {
namespace {

const char *answerOurs(const char *)
{
    return "ours";
}

constexpr const char *qtCore = "/libQt6Core.so.";
constexpr const char *variable = "QUILLO_LIBRARY_IMPORTS_TEST";

TEST(LibraryImportsTest, OnlyTheNamedLibrarysCallsReachTheReplacement)
{
    qputenv(variable, "real");
    ASSERT_GT(LibraryImports::replace(qtCore, {{"getenv", reinterpret_cast<void *>(&answerOurs)}}), 0);
    const QByteArray throughQt = qgetenv(variable);
    const char *direct = std::getenv(variable);
    LibraryImports::replace(qtCore, {{"getenv", reinterpret_cast<void *>(&::getenv)}});
    EXPECT_EQ(throughQt, QByteArray("ours"));
    ASSERT_NE(direct, nullptr);
    EXPECT_STREQ(direct, "real");
    EXPECT_EQ(qgetenv(variable), QByteArray("real")) << "not put back";
}

TEST(LibraryImportsTest, NothingIsReplacedWhereNothingMatches)
{
    struct Case
    {
        const char *name;
        const char *fileName;
        const char *symbol;
    };
    const Case cases[] = {
        {"library not loaded", "/libquillo_no_such_library.so", "getenv"},
        {"symbol not imported", qtCore, "quillo_no_such_function"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryImports::replace(c.fileName, {{c.symbol, reinterpret_cast<void *>(&answerOurs)}}),
                  0);
    }
    qputenv(variable, "real");
    EXPECT_EQ(qgetenv(variable), QByteArray("real"));
}

} // namespace
} // namespace quillo
