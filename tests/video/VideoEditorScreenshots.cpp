// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the video editor for review, in both schemes, into <build>/screenshots: a movie paused with its
// controls and a toast, the same movie in trim mode, and a GIF window.
#include "media/MovieFixture.h"
#include "media/MoviePlayer.h"
#include "media/SyntheticMedia.h"
#include "support/WaitUntil.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"
#include "ui/ToastView.h"
#include "video/VideoEditorFixture.h"
#include "video/VideoEditorWindow.h"
#include "video/VideoPlayerView.h"

#include <QDir>
#include <QMovie>
#include <QTest>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::MovieFixture;
using test::SyntheticMedia;
using test::VideoEditorFixture;
using test::waitUntil;

class VideoEditorScreenshots : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR)); }
    void TearDown() override { Theme::setSchemeOverride(std::nullopt); }

    static void save(QWidget *window, const QString &name)
    {
        const QString path = QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }
};

TEST_F(VideoEditorScreenshots, MovieTrimAndGifInBothSchemes)
{
    VideoEditorFixture fixture;
    const QString movie = fixture.dir.filePath(QStringLiteral("bars.mp4"));
    ASSERT_TRUE(MovieFixture::write(movie, QSize(1280, 720), 10, 30, [](int i) {
        return SyntheticMedia::colourBars(QSize(1280, 720), i, true);
    }));
    const QString gif = fixture.greysGif(QStringLiteral("greys.gif"));
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        const QString suffix =
            scheme == Theme::Scheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");

        VideoEditorWindowController *editor = fixture.open(movie);
        VideoEditorWindow *window = editor->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        editor->seek(1.5);
        ASSERT_TRUE(waitUntil([&] {
            return editor->player()->seeksPending() == 0 &&
                   editor->player()->viewFrame().size() == editor->playerView()->pictureRect().size();
        }));
        editor->toast().show(QStringLiteral("Saved Recording 2026-12-15 at 08.30.00.mp4"));
        ASSERT_TRUE(waitUntil([&] { return window->toastView()->presence() >= 1; }));
        save(window, "video-editor" + suffix);

        window->button(VideoEditorWindow::Action::trim)->click();
        ASSERT_TRUE(editor->playerView()->isTrimming());
        save(window, "video-editor-trim" + suffix);
        window->close();

        VideoEditorWindowController *gifEditor = fixture.open(gif);
        gifEditor->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gifEditor->window()));
        auto *stage = gifEditor->window()->stage();
        ASSERT_TRUE(waitUntil([&] { return stage->findChild<QMovie *>()->currentFrameNumber() > 0; }));
        save(gifEditor->window(), "video-editor-gif" + suffix);
        gifEditor->window()->close();
    }
}

} // namespace
} // namespace quillo
