// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher names a file on the command line exactly as the agent's Qt side would.
#include "base/PathText.h"
#include "base/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

TEST(PathTextTest, AbsolutePathsAreQtsOwn)
{
    const char *rows[] = {"a.png",       "./a.png",      "../a.png",   "dir/",    "dir/./b/../c.png",
                          ".",           "..",           "-",          "/",       "//",
                          "/x//y/",      "/x/./y",       "/x/../../y", "/x/y/.",  "/x/y/..",
                          "/x/../",      "/a b/c d.png", "été/ü.png",  "~/a.png", "a//b",
                          "/x/y/../z/.", "//x/y",        "...",        "/..a/b.."};
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(QString::fromStdString(PathText::absolute(row)),
                  QFileInfo(QString::fromUtf8(row)).absoluteFilePath());
    }
}

// Where the launcher looks for the running instance is where the agent puts it (Qt's cache folder when
// the runtime folder is missing or not ours).
TEST(PathTextTest, TheInstanceFolderIsTheAgentsOwn)
{
    const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_CACHE_HOME"), qgetenv("HOME")};
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray ownFolder = QFile::encodeName(QDir::currentPath());
    const struct
    {
        const char *runtime; // nullptr: a folder of ours
        const char *cache;
        const char *home;
    } rows[] = {
        {"", "", "/home/u"}, {"relative", "relative", "/home/u/"}, {nullptr, "/c//cache/", "/home/u"},
        {nullptr, "", ""},   {"/nonexistent/run", "/c", "/h"},     {"/nonexistent", "", "/h//i/"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.runtime ? row.runtime : "own") + " " + row.cache + " " + row.home);
        qputenv("XDG_RUNTIME_DIR", row.runtime ? QByteArray(row.runtime) : ownFolder);
        qputenv("XDG_CACHE_HOME", row.cache);
        qputenv("HOME", row.home);
        // The agent's rule as it stood before the launcher shared it.
        const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
        const QString temporary =
            row.runtime == nullptr ? QDir(runtime).filePath(QStringLiteral("quillo"))
                                   : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                         QStringLiteral("/quillo/tmp");
        EXPECT_EQ(QString::fromStdString(PrivateFolder::instancePath(PrivateFolder::cacheFolder())),
                  QFileInfo(temporary).absolutePath() + QStringLiteral("/quillo-instance"));
    }
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_RUNTIME_DIR", saved[0]);
    qputenv("XDG_CACHE_HOME", saved[1]);
    qputenv("HOME", saved[2]);
}

} // namespace
