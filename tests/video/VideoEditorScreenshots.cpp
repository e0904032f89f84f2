// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the video editor for review, in both schemes, into <build>/screenshots: a movie paused with its
// controls and a toast, the same movie in trim mode, and a GIF window.
#include "editor/ActiveIconButton.h"
#include "media/MovieFixture.h"
#include "media/MoviePlayer.h"
#include "media/SyntheticMedia.h"
#include "support/WaitUntil.h"
#include "ui/SlidingPill.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"
#include "ui/ToastView.h"
#include "video/GifStage.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationTools.h"
#include "video/VideoEditorFixture.h"
#include "video/VideoEditorWindow.h"
#include "video/VideoInkPopover.h"
#include "video/VideoPlayerView.h"

#include <QDir>
#include <QPainter>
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
        auto *stage = qobject_cast<GifStage *>(gifEditor->window()->stage());
        ASSERT_TRUE(stage);
        ASSERT_TRUE(waitUntil([&] { return stage->currentFrameNumber() > 0; }));
        save(gifEditor->window(), "video-editor-gif" + suffix);
        gifEditor->window()->close();
    }
}

VideoAnnotation shape(Tool tool, QPointF start, QPointF end, quint32 color, double from, double to,
                      const QString &text = {})
{
    Annotation a;
    a.tool = tool;
    a.start = start;
    a.end = end;
    a.color = color;
    a.text = text;
    a.stroke = StrokeSize::m;
    return {a, from, to};
}

// The stage with five annotations (one selected), the timeline with their bars, and the open ink popover laid
// over the window where it shows.
TEST_F(VideoEditorScreenshots, AnnotationsTimelineAndInkPopoverInBothSchemes)
{
    VideoEditorFixture fixture;
    const QString movie = fixture.dir.filePath(QStringLiteral("bars.mp4"));
    ASSERT_TRUE(MovieFixture::write(movie, QSize(1280, 720), 10, 30, [](int i) {
        return SyntheticMedia::colourBars(QSize(1280, 720), i, true);
    }));
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        const QString suffix =
            scheme == Theme::Scheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        VideoEditorWindowController *editor = fixture.open(movie);
        VideoEditorWindow *window = editor->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        VideoAnnotationDocument *doc = editor->annotations();
        const QList<VideoAnnotation> list{
            shape(Tool::pixelate, {60, 60}, {360, 200}, 0x8E8E93, 0, 3),
            shape(Tool::spotlight, {700, 300}, {1100, 560}, 0xFFB020, 0.5, 2.5),
            shape(Tool::rect, {420, 80}, {660, 260}, 0xFF4A1C, 1, 2.8),
            shape(Tool::arrow, {300, 520}, {680, 330}, 0x2F9BFF, 1.2, 2.2),
            shape(Tool::text, {80, 600}, {80, 600}, 0xFFFFFF, 0.2, 2.9, QStringLiteral("Intro")),
        };
        doc->commit(list, QStringLiteral("Add"), {});
        doc->setSelection(list.at(2).shape.id);
        doc->setTool(Tool::rect);
        editor->seek(1.5);
        ASSERT_TRUE(waitUntil([&] {
            return editor->player()->seeksPending() == 0 &&
                   editor->player()->viewFrame().size() == editor->playerView()->pictureRect().size();
        }));
        VideoAnnotationTools *tools = editor->tools();
        ASSERT_TRUE(waitUntil(
            [&] { return tools->pill()->geometry() == tools->toolButton(Tool::rect)->geometry(); }));
        save(window, "video-editor-annotations" + suffix);

        QTest::mouseClick(editor->tools()->inkButton(), Qt::LeftButton);
        VideoInkPopover *popover = editor->tools()->inkPopover();
        ASSERT_TRUE(popover && popover->isVisible());
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(popover->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), popover->grab());
        painter.end();
        const QString path = QStringLiteral(QUILLO_SCREENSHOT_DIR "/video-editor-ink") + suffix + ".png";
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
        popover->close();
        window->close();
    }
}

} // namespace
} // namespace quillo
