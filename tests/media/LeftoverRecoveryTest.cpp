// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Leftovers of writers that died, as a crash or a damaged disk leaves them: every walk over the boxes ends,
// what is whole is kept, and what cannot be recovered is set aside once, never lost and never tried again.
#include "media/LeftoverRecovery.h"
#include "media/FragmentCutter.h"
#include "media/WritingMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace quillo {
namespace {

const QString backwardBoxFixture = QStringLiteral(QUILLO_MEDIA_FIXTURES "/leftover-backward-box.mp4");

QByteArray box(const char *type, const QByteArray &payload = {})
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(8 + payload.size()), bytes.data());
    return bytes + QByteArray(type, 4) + payload;
}

// A header with the 64-bit size field (size 1), whatever that size says.
QByteArray largeHeader(const char *type, quint64 size)
{
    QByteArray bytes(16, '\0');
    qToBigEndian(quint32(1), bytes.data());
    std::memcpy(bytes.data() + 4, type, 4);
    qToBigEndian(size, bytes.data() + 8);
    return bytes;
}

QByteArray sizeField(quint32 size, const char *type)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(size, bytes.data());
    return bytes + QByteArray(type, 4);
}

const QByteArray head = box("ftyp", "isom\0\0\0\0") + box("moov", QByteArray(40, 'm'));
const QByteArray fragment = box("moof", QByteArray(24, 'f')) + box("mdat", QByteArray(100, 'd'));
const QByteArray whole = head + fragment;

struct CutCase
{
    const char *name;
    QByteArray file;
    qint64 kept; // -1: refused
    int fragments;
};

TEST(LeftoverRecoveryTest, EveryWalkEndsAtTheLastWholeBoxWhateverTheSizesSay)
{
    QFile fixture(backwardBoxFixture);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray reproducer = fixture.readAll();
    const CutCase cases[] = {
        {"a whole movie", whole + fragment, whole.size() + fragment.size(), 2},
        {"a fragment cut off mid-way", whole + fragment.left(60), whole.size(), 1},
        {"the leftover found in the field (a 64-bit size of 2^64-8)", reproducer, 24, 0},
        {"a 64-bit size that points back", whole + largeHeader("mdat", ~quint64(7)) + fragment, whole.size(),
         1},
        {"a 64-bit size below its own header", whole + largeHeader("free", 8) + fragment, whole.size(), 1},
        {"size 0 (to the end of the file)", whole + sizeField(0, "mdat") + QByteArray(50, 'd'), whole.size(),
         1},
        {"size 1 with its 64-bit size cut off", whole + sizeField(1, "mdat") + QByteArray(4, '\0'),
         whole.size(), 1},
        {"a size smaller than its header", whole + sizeField(4, "free") + fragment, whole.size(), 1},
        {"a size past the end of the file", whole + sizeField(5000, "moof") + QByteArray(20, 'f'),
         whole.size(), 1},
        {"a 64-bit size past the end of the file", whole + largeHeader("mdat", quint64(1) << 62),
         whole.size(), 1},
        {"no track list", box("ftyp", "isom\0\0\0\0") + fragment, -1, 0},
    };
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("leftover.mp4");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();

        const Result<FragmentCutter::Cut> cut = FragmentCutter::cutToLastFragment(path);
        if (c.kept < 0) {
            ASSERT_FALSE(cut);
            EXPECT_EQ(cut.error().kind, Error::Kind::unreadable);
            EXPECT_EQ(QFileInfo(path).size(), c.file.size());
            continue;
        }
        ASSERT_TRUE(cut) << cut.error().detail.toStdString();
        EXPECT_EQ(cut->size, c.kept);
        EXPECT_EQ(cut->fragments, c.fragments);
        EXPECT_EQ(QFileInfo(path).size(), c.kept);
    }
}

TEST(LeftoverRecoveryTest, ALeftoverThatCannotBeRecoveredIsSetAsideOnceAndKept)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath("Recording.mp4");
    ASSERT_TRUE(QFile::copy(backwardBoxFixture, movie));
    QFile(WritingMarker::pathFor(movie)).open(QIODevice::WriteOnly);
    // Another one killed before it wrote anything: nothing to keep, nothing to say.
    const QString empty = dir.filePath("Empty.mp4");
    QFile(empty).open(QIODevice::WriteOnly);
    QFile(WritingMarker::pathFor(empty)).open(QIODevice::WriteOnly);

    const LeftoverRecovery::Outcome outcome = LeftoverRecovery::run(dir.path());
    EXPECT_TRUE(outcome.recovered.empty());
    const QString setAside = LeftoverRecovery::setAsideFolder(dir.path()) + QStringLiteral("/Recording.mp4");
    EXPECT_EQ(outcome.setAside, QStringList{setAside});
    EXPECT_EQ(QFileInfo(setAside).size(), 40) << "kept as it was";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "no marker, no leftover, no empty file";

    const LeftoverRecovery::Outcome again = LeftoverRecovery::run(dir.path());
    EXPECT_TRUE(again.recovered.empty());
    EXPECT_TRUE(again.setAside.isEmpty());
    EXPECT_TRUE(QFile::exists(setAside));
}

TEST(LeftoverRecoveryTest, AWalkThatOutlastsItsDeadlineOrIsStoppedLeavesTheFileAsItWas)
{
    const std::atomic_bool stopped{true};
    const struct
    {
        const char *name;
        QDeadlineTimer deadline;
        const std::atomic_bool *stop;
        Error::Kind kind;
    } cases[] = {
        {"out of time", QDeadlineTimer(0), nullptr, Error::Kind::failed},
        {"stopped", QDeadlineTimer(QDeadlineTimer::Forever), &stopped, Error::Kind::cancelled},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("leftover.mp4");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(whole + fragment.left(60));
        file.close();
        const Result<FragmentCutter::Cut> cut = FragmentCutter::cutToLastFragment(path, c.deadline, c.stop);
        ASSERT_FALSE(cut);
        EXPECT_EQ(cut.error().kind, c.kind);
        EXPECT_EQ(QFileInfo(path).size(), whole.size() + 60);
    }
}

// One bound for the whole recovery, and a stop at quit: what was not finished keeps its marker and is
// walked at the next start; only a leftover that had the whole bound to itself is given up.
TEST(LeftoverRecoveryTest, WhatARecoveryDidNotFinishIsWalkedAgainAtTheNextStart)
{
    const auto stopped = std::make_shared<std::atomic_bool>(true);
    const struct
    {
        const char *name;
        LeftoverRecovery::Limits limits;
        int setAside; // the first leftover walked, when it ran out of the bound on its own
    } cases[] = {
        {"stopped at quit before it began", {.bound = LeftoverRecovery::defaultBound, .stop = stopped}, 0},
        {"out of time", {.bound = std::chrono::milliseconds(0), .stop = {}}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QStringList names = {"a.mp4", "b.mp4", "c.mp4"};
        for (const QString &name : names) {
            QFile movie(dir.filePath(name));
            ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
            movie.write(whole + fragment.left(60));
            QFile(WritingMarker::pathFor(movie.fileName())).open(QIODevice::WriteOnly);
        }

        const LeftoverRecovery::Outcome first = LeftoverRecovery::run(dir.path(), c.limits);
        EXPECT_TRUE(first.recovered.empty());
        EXPECT_EQ(first.setAside.size(), c.setAside);
        EXPECT_EQ(first.left, names.size() - c.setAside);
        int waiting = 0;
        for (const QString &name : names) {
            const QString movie = dir.filePath(name);
            if (!QFile::exists(movie))
                continue;
            ++waiting;
            EXPECT_TRUE(QFile::exists(WritingMarker::pathFor(movie))) << qPrintable(name);
            EXPECT_EQ(QFileInfo(movie).size(), whole.size() + 60) << qPrintable(name) << " is as it was";
        }
        EXPECT_EQ(waiting, first.left);

        // The next start, with time enough: every one that was left is walked (these few boxes open as no
        // movie, so they are set aside).
        const LeftoverRecovery::Outcome next = LeftoverRecovery::run(dir.path());
        EXPECT_EQ(next.left, 0);
        EXPECT_EQ(next.setAside.size(), first.left);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A GIF encoding killed mid-way leaves its part and the empty name it reserved; the next start removes both
// and nothing else.
TEST(LeftoverRecoveryTest, TheStartRemovesWhatAKilledGifEncodingLeft)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(".gif-a1B2c3", "GIF89a half");
    write("Recording.gif", {});
    write("Finished.gif", "GIF89a whole");
    write("Recording.mp4", whole);
    write(".hidden", "kept");

    LeftoverRecovery::run(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{".hidden", "Finished.gif", "Recording.mp4"}));
}

} // namespace
} // namespace quillo
