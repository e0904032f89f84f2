// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a movie in the export folder: a copy arrives whole under a free name and leaves nothing beside it.
#include "capture/MovieFiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MovieFilingTest, ACopyArrivesWholeUnderAFreeNameWithNothingLeftBeside)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mp4"));
    QByteArray movie(3 * (1 << 20) + 17, '\0');
    for (qsizetype i = 0; i < movie.size(); ++i)
        movie[i] = char(i * 31);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(movie) == movie.size());
    file.close();
    const QString folder = dir.filePath(QStringLiteral("export"));
    QDir().mkpath(folder);
    QFile taken(folder + QStringLiteral("/Recording.mp4"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly) && taken.write("mine") == 4);
    taken.close();

    const Result<QString> placed =
        MovieFiling::place(source, folder, QStringLiteral("Recording.mp4"), MovieFiling::Mode::copy);
    ASSERT_TRUE(placed);
    EXPECT_EQ(QFileInfo(*placed).fileName(), QStringLiteral("Recording 2.mp4"));
    EXPECT_EQ(bytes(*placed), movie);
    EXPECT_EQ(bytes(folder + QStringLiteral("/Recording.mp4")), QByteArray("mine"))
        << "the user's file stays";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Recording 2.mp4"), QStringLiteral("Recording.mp4")}));
    EXPECT_TRUE(QFile::exists(source)) << "a copy keeps its source";
}

} // namespace
} // namespace quillo
