// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PrivateTempDir.h"
#include "FileTestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillo;
using namespace quillo::test;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

class PrivateTempDirTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(PrivateTempDirTest, CreatesNestedFolderPrivate)
{
    const QString folder = path(QStringLiteral("cache/quillo/tmp"));
    const Result<QString> prepared = PrivateTempDir::prepare(folder);
    ASSERT_TRUE(prepared) << prepared.error().detail.toStdString();
    EXPECT_EQ(*prepared, folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(permissionBits(folder), mode_t(0700));
}

TEST_F(PrivateTempDirTest, ExistingWiderFolderIsMadePrivateAndKeepsContent)
{
    const QString folder = path(QStringLiteral("quillo"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("quillo")));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_TRUE(putFile(folder + QStringLiteral("/a.png"), "a"));

    ASSERT_TRUE(PrivateTempDir::prepare(folder));
    EXPECT_EQ(permissionBits(folder), mode_t(0700));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("a.png")});
}

TEST_F(PrivateTempDirTest, RefusesWhatIsNotOurOwnRealFolder)
{
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("elsewhere")));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);

    const QString link = path(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString file = path(QStringLiteral("file"));
    ASSERT_TRUE(putFile(file, "x"));

    struct Case
    {
        const char *name;
        QString folder;
        Error::Kind kind;
    };
    std::vector<Case> cases = {{"symlink to a folder", link, Error::Kind::permissionDenied},
                               {"regular file", file, Error::Kind::invalid}};

    // Only root can hand a folder to another user; elsewhere the check is still in place but not shown here.
    const QString foreign = path(QStringLiteral("foreign"));
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("foreign")));
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        cases.push_back({"folder of another user", foreign, Error::Kind::permissionDenied});
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> prepared = PrivateTempDir::prepare(c.folder);
        ASSERT_FALSE(prepared);
        EXPECT_EQ(prepared.error().kind, c.kind);
        EXPECT_FALSE(prepared.error().userText.isEmpty());
    }
    // The symlink's target was not touched through it.
    EXPECT_EQ(permissionBits(elsewhere), mode_t(0755));
}

TEST_F(PrivateTempDirTest, CleanEmptiesFolderWithoutFollowingLinksOut)
{
    const QString outside = path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("outside/sub")));
    ASSERT_TRUE(putFile(outside + QStringLiteral("/keep.txt"), "keep"));
    ASSERT_TRUE(putFile(outside + QStringLiteral("/sub/keep2.txt"), "keep"));

    const QString folder = path(QStringLiteral("quillo"));
    ASSERT_TRUE(PrivateTempDir::prepare(folder));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("nested/deeper")));
    ASSERT_TRUE(putFile(folder + QStringLiteral("/capture.png"), "png"));
    ASSERT_TRUE(putFile(folder + QStringLiteral("/.hidden"), "h"));
    ASSERT_TRUE(putFile(folder + QStringLiteral("/nested/deeper/movie.mp4"), "mp4"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/dirLink")));
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/keep.txt"), folder + QStringLiteral("/nested/fileLink")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), folder + QStringLiteral("/dangling")));

    EXPECT_TRUE(PrivateTempDir::clean(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(entries(folder), QStringList());
    EXPECT_EQ(entries(outside), (QStringList{QStringLiteral("keep.txt"), QStringLiteral("sub")}));
    EXPECT_EQ(entries(outside + QStringLiteral("/sub")), QStringList{QStringLiteral("keep2.txt")});
}

TEST_F(PrivateTempDirTest, CleanRefusesFolderThatIsALink)
{
    const QString outside = path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("outside")));
    ASSERT_TRUE(putFile(outside + QStringLiteral("/keep.txt"), "keep"));
    const QString link = path(QStringLiteral("quillo"));
    ASSERT_TRUE(QFile::link(outside, link));

    EXPECT_FALSE(PrivateTempDir::clean(link));
    EXPECT_EQ(entries(outside), QStringList{QStringLiteral("keep.txt")});
}

TEST_F(PrivateTempDirTest, DefaultPathUsesRuntimeFolderOnlyWhenUsable)
{
    const QString fallbackSuffix = QStringLiteral("/quillo/tmp");
    const QString runtime = path(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("runtime")));
    const QString runtimeLink = path(QStringLiteral("runtimeLink"));
    ASSERT_TRUE(QFile::link(runtime, runtimeLink));

    struct Case
    {
        const char *name;
        std::optional<QByteArray> value;
        QString expected; // empty: the cache fallback
    };
    const Case cases[] = {
        {"usable runtime folder", QFile::encodeName(runtime), runtime + QStringLiteral("/quillo")},
        {"unset", std::nullopt, {}},
        {"empty", QByteArray(), {}},
        {"missing folder", QFile::encodeName(path(QStringLiteral("missing"))), {}},
        {"relative path", QByteArrayLiteral("runtime"), {}},
        {"symlink", QFile::encodeName(runtimeLink), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env("XDG_RUNTIME_DIR", c.value);
        const QString result = PrivateTempDir::defaultPath();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(result.endsWith(fallbackSuffix)) << result.toStdString();
            EXPECT_TRUE(QDir::isAbsolutePath(result));
        } else {
            EXPECT_EQ(result, c.expected);
        }
    }
}

} // namespace
