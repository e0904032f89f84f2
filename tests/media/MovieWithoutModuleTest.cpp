// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A program whose run path holds no movie module, as an install that lost it: every movie operation fails
// with an error that names the module, leaves no file behind, and nothing crashes.
#include "media/GifEncoder.h"
#include "media/MovieAudioReader.h"
#include "media/MovieFrameReader.h"
#include "media/MovieModule.h"
#include "media/MovieMuxer.h"
#include "media/MoviePlayer.h"
#include "media/MovieTrimmer.h"
#include "media/StreamWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(MovieWithoutModuleTest, EveryMovieOperationFailsAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString movie = dir.filePath(QStringLiteral("clip.mp4"));
    const QString copy = dir.filePath(QStringLiteral("copy.mp4"));
    QFile reserved(copy);
    ASSERT_TRUE(reserved.open(QIODevice::WriteOnly));
    reserved.close();

    MovieSettings settings;
    settings.size = QSize(64, 48);
    GifEncoder::Request gif;
    gif.movie = movie;
    gif.folder = dir.path();
    MoviePlayer player;
    struct Case
    {
        const char *name;
        std::function<std::optional<Error>()> run;
    };
    const auto failure = [](const auto &result) {
        return result ? std::nullopt : std::optional(result.error());
    };
    const Case cases[] = {
        {"a recording", [&] { return failure(StreamWriter::create(movie, settings)); }},
        {"a thumbnail", [&] { return failure(MovieFrameReader::open(movie)); }},
        {"the player's sound", [&] { return failure(MovieAudioReader::open(movie)); }},
        {"an annotated export", [&] { return failure(MovieMuxer::create(movie, settings.container)); }},
        {"a trimmed copy", [&] { return failure(MovieTrimmer::copyRange(movie, 0, 1, copy)); }},
        {"a GIF", [&] { return failure(GifEncoder::encode(gif)); }},
        {"the video editor's player", [&] { return failure(player.open(movie)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Error> error = c.run();
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->userText.contains(QStringLiteral("libquillo_movies.so could not be loaded")))
            << error->userText.toStdString();
    }
    EXPECT_EQ(MovieModule::unavailable().kind, Error::Kind::unavailable);
    EXPECT_FALSE(MovieModule::loaded());
    EXPECT_FALSE(QFile::exists(movie));
    EXPECT_FALSE(QFile::exists(copy)) << "the reserved name of a failed copy stays";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("clip.gif"))));
    EXPECT_FALSE(player.isOpen());
}

} // namespace
} // namespace quillo
