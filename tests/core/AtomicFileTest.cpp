// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"
#include "FileTestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quillo;
using namespace quillo::test;

namespace {

// Simulates a full disk for this process: writes beyond `limit` bytes fail with EFBIG instead of killing us
// (SIGXFSZ ignored). Permission tricks do not work when the tests run as root. Both are restored on exit.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit small = m_previous;
        small.rlim_cur = limit;
        m_active = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

class AtomicFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFile)
{
    const QString target = path(QStringLiteral("Shot.png"));
    ASSERT_TRUE(AtomicFile::write(target, QByteArray(5000, 'a')));
    EXPECT_EQ(contents(target), QByteArray(5000, 'a'));

    // Re-saving a smaller file must leave none of the old bytes after the new end.
    ASSERT_TRUE(AtomicFile::write(target, QByteArrayLiteral("short")));
    EXPECT_EQ(contents(target), QByteArrayLiteral("short"));
    EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("Shot.png")});

    ASSERT_TRUE(AtomicFile::write(target, QByteArray()));
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST_F(AtomicFileTest, LinkAtTargetIsReplacedNotWrittenThrough)
{
    const QString outside = path(QStringLiteral("outside.txt"));
    ASSERT_TRUE(putFile(outside, "outside"));
    const QString target = path(QStringLiteral("Shot.png"));
    ASSERT_TRUE(QFile::link(outside, target));

    ASSERT_TRUE(AtomicFile::write(target, "new"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(contents(target), QByteArrayLiteral("new"));
    EXPECT_EQ(contents(outside), QByteArrayLiteral("outside"));
}

TEST_F(AtomicFileTest, PermissionsOfReplacedFileKeptAndNewFileFollowsUmask)
{
    const QString existing = path(QStringLiteral("settings.json"));
    ASSERT_TRUE(putFile(existing, "{}"));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    ASSERT_TRUE(AtomicFile::write(existing, "{\"a\":1}"));
    EXPECT_EQ(permissionBits(existing), mode_t(0640));

    const mode_t previousMask = ::umask(022);
    const bool written = AtomicFile::write(path(QStringLiteral("new.png")), "x").hasValue();
    ::umask(previousMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(permissionBits(path(QStringLiteral("new.png"))), mode_t(0644));
}

TEST_F(AtomicFileTest, FullDiskLeavesOldFileAndNoTemporary)
{
    const QString target = path(QStringLiteral("Shot.png"));
    const QByteArray old(1000, 'o');
    ASSERT_TRUE(putFile(target, old));

    std::optional<Result<void>> written;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        written = AtomicFile::write(target, QByteArray(64 * 1024, 'n'));
    }
    ASSERT_FALSE(*written);
    EXPECT_EQ(written->error().kind, Error::Kind::diskFull);
    EXPECT_TRUE(written->error().userText.startsWith(QStringLiteral("Could not save “Shot.png”: ")));
    EXPECT_EQ(contents(target), old);
    EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("Shot.png")});

    // The limit is gone again: the same write now succeeds.
    EXPECT_TRUE(AtomicFile::write(target, QByteArray(64 * 1024, 'n')));
}

TEST_F(AtomicFileTest, UnwritableTargetsFailCleanly)
{
    struct Case
    {
        const char *name;
        QString target;
        Error::Kind kind;
    };
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(putFile(path(QStringLiteral("folder/inside.txt")), "keep"));
    const Case cases[] = {
        {"missing folder", path(QStringLiteral("missing/Shot.png")), Error::Kind::notFound},
        {"target is a folder", path(QStringLiteral("folder")), Error::Kind::failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = entries(m_dir.path());
        const Result<void> written = AtomicFile::write(c.target, "data");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().kind, c.kind);
        EXPECT_FALSE(written.error().userText.isEmpty());
        EXPECT_EQ(entries(m_dir.path()), before);
        EXPECT_EQ(entries(path(QStringLiteral("folder"))), QStringList{QStringLiteral("inside.txt")});
    }
}

// Content made while it is written: the pieces land in order, and a producer that stops (by its own choice or
// because a write failed) replaces nothing.
TEST_F(AtomicFileTest, StreamedContentIsWholeOrNothing)
{
    const QString target = path(QStringLiteral("Shot.png"));
    const QByteArray old(1000, 'o');
    ASSERT_TRUE(putFile(target, old));
    struct Case
    {
        const char *name;
        rlim_t sizeLimit; // 0: none
        bool producerGivesUp;
        Error::Kind kind;
    };
    const Case cases[] = {
        {"producer gives up", 0, true, Error::Kind::failed},
        {"disk full halfway", 20 * 1024, false, Error::Kind::diskFull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int refused = 0;
        std::optional<Result<void>> written;
        {
            const std::optional<FileSizeLimit> limit =
                c.sizeLimit ? std::optional<FileSizeLimit>(std::in_place, c.sizeLimit) : std::nullopt;
            written = AtomicFile::write(target, [&](const AtomicFile::Sink &sink) {
                for (int piece = 0; piece < 8; ++piece) {
                    if (c.producerGivesUp && piece == 4)
                        return false;
                    if (!sink(QByteArray(8 * 1024, char('a' + piece))))
                        ++refused;
                }
                return true;
            });
        }
        ASSERT_FALSE(*written);
        EXPECT_EQ(written->error().kind, c.kind);
        // Once a write failed, every later piece is refused too.
        EXPECT_EQ(refused, c.sizeLimit ? 6 : 0);
        EXPECT_EQ(contents(target), old);
        EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("Shot.png")});
    }

    QByteArray expected;
    ASSERT_TRUE(AtomicFile::write(target, [&](const AtomicFile::Sink &sink) {
        for (int piece = 0; piece < 8; ++piece) {
            const QByteArray bytes(1000 + piece, char('a' + piece));
            expected += bytes;
            if (!sink(bytes))
                return false;
        }
        return true;
    }));
    EXPECT_EQ(contents(target), expected);
}

} // namespace
