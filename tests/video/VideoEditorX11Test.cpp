// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The stage as a user reaches it on a real X server, with xdotool's keys and pointer: a rectangle drawn and
// lengthened on the timeline, a text typed and undone, and the saved movie read back frame by frame. A
// picture of the window with its annotations, timeline and open ink popover goes to <build>/screenshots.
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "media/MoviePlayer.h"
#include "platform/FileSharing.h"
#include "support/WaitUntil.h"
#include "ui/StyledButton.h"
#include "video/ExportProgress.h"
#include "video/PlayerControlsBar.h"
#include "video/TrimBar.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationOverlay.h"
#include "video/VideoAnnotationTimeline.h"
#include "video/VideoAnnotationTools.h"
#include "video/VideoEditorFixture.h"
#include "video/VideoEditorWindow.h"
#include "video/VideoInkPopover.h"
#include "video/VideoPlayerView.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace quillo::test {
namespace {

void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QStringList at(const QWidget *widget, QPointF local)
{
    const QPoint global = widget->mapToGlobal(local.toPoint());
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

void dragOn(const QWidget *widget, QPointF from, QPointF to)
{
    xdotool(at(widget, from) + QStringList{"mousedown", "1"} + at(widget, (from + to) / 2) + at(widget, to) +
            QStringList{"mouseup", "1"});
}

bool reddish(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 140 && qBlue(pixel) < 120;
}

TEST(VideoEditorX11Test, DrawRetimeTypeUndoAndSave)
{
    VideoEditorFixture fixture;
    // 6 s of flat greys, 320 x 180 at one pixel per stage point.
    const QString movie = fixture.dir.filePath(QStringLiteral("six.mp4"));
    ASSERT_TRUE(MovieFixture::write(movie, QSize(320, 180), 10, 60,
                                    [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    VideoEditorWindowController *editor = fixture.open(movie);
    VideoEditorWindow *window = editor->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    VideoAnnotationDocument &doc = *editor->annotations();
    VideoAnnotationOverlay &stage = *editor->overlay();
    editor->seek(1);
    ASSERT_EVENTUALLY_TRUE(editor->player()->seeksPending() == 0 &&
                           !editor->player()->currentFrame().isNull());

    xdotool({"key", "r"});
    ASSERT_EVENTUALLY_EQ(doc.tool(), Tool::rect);
    const VideoStageGeometry geometry = stage.stageGeometry();
    dragOn(&stage, geometry.toView({40, 40}), geometry.toView({140, 110}));
    ASSERT_EVENTUALLY_EQ(doc.annotations().size(), 1);
    const VideoAnnotation box = doc.annotations().first();
    EXPECT_EQ(box.shape.tool, Tool::rect);
    EXPECT_NEAR(box.start, 1, 0.01);
    EXPECT_NEAR(box.end, 4, 0.01);
    VideoAnnotationTimeline &timeline = *editor->timeline();
    ASSERT_TRUE(timeline.barRect(box.shape.id));

    const QRectF bar = *timeline.barRect(box.shape.id);
    const double second = timeline.trackRect().width() / doc.duration();
    const QPointF grip(bar.right() - 2, bar.center().y());
    dragOn(&timeline, grip, grip + QPointF(second, 0));
    ASSERT_EVENTUALLY_TRUE(doc.undoStack()->undoText() == "Change Duration");
    EXPECT_NEAR(doc.annotations().first().end, 5, 0.1);

    xdotool({"key", "t"});
    ASSERT_EVENTUALLY_EQ(doc.tool(), Tool::text);
    xdotool(at(&stage, geometry.toView({200, 140})) + QStringList{"click", "1"});
    ASSERT_EVENTUALLY_TRUE(stage.textField() && stage.textField()->hasFocus());
    xdotool({"type", "Intro"});
    xdotool({"key", "Return"});
    ASSERT_EVENTUALLY_EQ(doc.annotations().size(), 2);
    EXPECT_EQ(doc.annotations().last().shape.text, "Intro");
    EXPECT_EQ(doc.undoStack()->undoText(), "Add Text");
    xdotool({"key", "ctrl+z"});
    ASSERT_EVENTUALLY_EQ(doc.annotations().size(), 1);

    // The picture for review: the window with its stage, timeline and the ink popover open.
    // Opened by the button's own click: the picture needs the popover, not the pointer's way to it.
    editor->tools()->inkButton()->click();
    ASSERT_EVENTUALLY_TRUE(editor->tools()->inkPopover() && editor->tools()->inkPopover()->isVisible());
    QTest::qWait(300); // the popover's own paint reaches the server; the picture is for review only
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    EXPECT_TRUE(
        window->screen()->grabWindow(0).save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/video-editor-x11.png")));
    xdotool({"key", "Escape"});
    ASSERT_EVENTUALLY_TRUE(!editor->tools()->inkPopover() || !editor->tools()->inkPopover()->isVisible());

    StyledButton *save = window->button(VideoEditorWindow::Action::save);
    xdotool(at(save, save->rect().center()) + QStringList{"click", "1"});
    ASSERT_TRUE(waitUntil(
        [&] {
            return !fixture.toasts.isEmpty() && fixture.toasts.last().startsWith(QStringLiteral("Saved "));
        },
        60000));
    ASSERT_EQ(fixture.exported().size(), 1);
    auto reader = MovieFrameReader::open(fixture.exportFolder() + "/" + fixture.exported().first());
    ASSERT_TRUE(reader);
    // The rectangle's top edge runs along y = 40 from x = 40 to 140.
    const struct
    {
        double time;
        bool shown;
    } probes[] = {{0.5, false}, {1.5, true}, {4.5, true}, {5.5, false}};
    for (const auto &probe : probes) {
        SCOPED_TRACE(probe.time);
        const Result<MovieFrameReader::Frame> frame = (*reader)->frame(probe.time);
        ASSERT_TRUE(frame);
        EXPECT_EQ(reddish(frame->image.pixel(90, 40)), probe.shown);
        EXPECT_FALSE(reddish(frame->image.pixel(90, 75))) << "inside the box the movie shows through";
    }
}

// While an export runs the editor keeps only what the stage shows: the player lets its decoder and the
// frame's full-size picture go, the stage's pixels stay the same (a patch over the picture included). Once
// the export is saved or cancelled the stage still shows those pixels, and playing and a click on the
// timeline show their frames again.
TEST(VideoEditorX11Test, AnExportLetsThePlayersPicturesGoAndTheStageStaysTheSame)
{
    enum class End { saved, cancelled };
    for (const End end : {End::saved, End::cancelled}) {
        SCOPED_TRACE(end == End::saved ? "saved" : "cancelled");
        VideoEditorFixture fixture;
        // Long enough to cancel: 30 s of 720p, the fixture's 30 greys over and over. (At 180p a loaded
        // machine's export could end before the click on Cancel reached it.)
        const QString movie = fixture.dir.filePath(QStringLiteral("long.mp4"));
        const QSize size(1280, 720);
        ASSERT_TRUE(MovieFixture::write(movie, size, 10, 300,
                                        [size](int i) { return MovieFixture::greyFrame(size, i % 30); }));
        // Shown at once, as the app shows it: the stage has its size before the movie is read.
        VideoEditorWindowController *editor = fixture.open(movie, true);
        VideoEditorWindow *window = editor->window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        MoviePlayer &player = *editor->player();
        VideoAnnotationDocument &doc = *editor->annotations();
        VideoAnnotationOverlay &stage = *editor->overlay();
        editor->seek(1.3);
        ASSERT_EVENTUALLY_TRUE(player.seeksPending() == 0 && !player.currentFrame().isNull());
        const int shownIndex = MovieFixture::indexOf(player.currentFrame());
        ASSERT_EQ(shownIndex, 13);
        // The stage's picture is made for its size, not the movie's full-size one drawn smaller.
        const auto fitted = [&] {
            return player.frameSize().scaled(editor->playerView()->pictureRect().size() *
                                                 window->devicePixelRatioF(),
                                             Qt::KeepAspectRatio);
        };
        EXPECT_EQ(player.viewFrame().size(), fitted());
        for (const Tool tool : {Tool::rect, Tool::pixelate}) {
            VideoAnnotation shape;
            shape.shape.tool = tool;
            shape.shape.start = tool == Tool::rect ? QPointF(20, 20) : QPointF(120, 60);
            shape.shape.end = tool == Tool::rect ? QPointF(80, 60) : QPointF(220, 140);
            shape.start = 0;
            shape.end = doc.duration();
            doc.add(shape);
        }

        StyledButton *save = window->button(VideoEditorWindow::Action::save);
        xdotool(at(save, save->rect().center()) + QStringList{"click", "1"});
        ASSERT_EVENTUALLY_TRUE(editor->exportProgress() && editor->exportProgress()->framesWritten > 0);
        ASSERT_EVENTUALLY_TRUE(player.currentFrame().isNull());
        EXPECT_NE(editor->exportProgress(), nullptr) << "the export ended before the editor let go";
        // The stage keeps showing the frame (fitted again if the tool row moved the stage meanwhile).
        EXPECT_EQ(MovieFixture::indexOf(player.viewFrame()), shownIndex);
        EXPECT_FALSE(stage.grab().isNull()); // the patch over the picture paints from what it had
        EXPECT_TRUE(player.currentFrame().isNull());

        if (end == End::cancelled) {
            StyledButton *cancel = window->exportCancelButton();
            ASSERT_TRUE(cancel->isVisible());
            xdotool(at(cancel, cancel->rect().center()) + QStringList{"click", "1"});
        }
        const QString toast =
            end == End::saved ? QStringLiteral("Saved ") : QStringLiteral("Export cancelled");
        ASSERT_TRUE(waitUntil(
            [&] { return !fixture.toasts.isEmpty() && fixture.toasts.last().startsWith(toast); }, 60000))
            << fixture.toasts.join(u'|').toStdString();
        ASSERT_EVENTUALLY_TRUE(editor->exportProgress() == nullptr);
        // The same frame, fitted to the stage as it is now (the tool row may have changed its height).
        ASSERT_EVENTUALLY_TRUE(player.seeksPending() == 0 && player.viewFrame().size() == fitted());
        EXPECT_EQ(MovieFixture::indexOf(player.viewFrame()), shownIndex);
        EXPECT_DOUBLE_EQ(player.position(), 1.3);

        // Space plays on from the frame shown, and pauses.
        xdotool({"key", "space"});
        ASSERT_EVENTUALLY_TRUE(player.isPlaying() && !player.currentFrame().isNull() &&
                               MovieFixture::indexOf(player.currentFrame()) > shownIndex);
        xdotool({"key", "space"});
        ASSERT_EVENTUALLY_TRUE(!player.isPlaying());
        // A click on the timeline at 2.55 s shows frame 25.
        VideoAnnotationTimeline &timeline = *editor->timeline();
        const QRectF track = timeline.trackRect();
        // The time lane is the track's top few points.
        const QPointF point(track.left() + track.width() * 2.55 / doc.duration(), track.top() + 3);
        xdotool(at(&timeline, point) + QStringList{"click", "1"});
        ASSERT_EVENTUALLY_TRUE(player.seeksPending() == 0 && !player.currentFrame().isNull() &&
                               MovieFixture::indexOf(player.currentFrame()) == 25);
        EXPECT_EQ(MovieFixture::indexOf(player.viewFrame()), 25);
    }
}

// Show in Files without a file manager: the request is only written down.
class NotedSharing : public FileSharing
{
public:
    bool openWith(const QString &) override { return true; }
    bool showInFiles(const QString &path) override
    {
        shown.append(path);
        return true;
    }
    bool email(const QString &) override { return true; }
    QStringList shown;
};

TEST(VideoEditorX11Test, KeysStillReachTheStageAfterAClickOnEachControl)
{
    VideoEditorFixture fixture;
    NotedSharing sharing;
    fixture.sharing = &sharing;
    // Greys hold no secrets; the scan itself is not under test here.
    fixture.detector = [](const QImage &) { return QList<SecretDetector::Match>{}; };
    VideoEditorWindowController *editor = fixture.open(fixture.greysMovie());
    VideoEditorWindow *window = editor->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EVENTUALLY_TRUE(editor->player()->seeksPending() == 0);
    VideoAnnotationDocument &doc = *editor->annotations();
    VideoPlayerView &view = *editor->playerView();
    using Action = VideoEditorWindow::Action;
    struct Control
    {
        const char *name;
        std::function<QWidget *()> widget;
        std::function<bool()> handled; // the click's own effect, seen
    };
    auto toastStarts = [&](const QString &start) {
        return [&fixture, start] {
            return !fixture.toasts.isEmpty() && fixture.toasts.last().startsWith(start);
        };
    };
    const Control controls[] = {
        {"Trim", [&] { return window->button(Action::trim); }, [&] { return view.isTrimming(); }},
        {"trim bar's Cancel", [&] { return view.trimBar()->cancelButton(); },
         [&] { return !view.isTrimming(); }},
        {"Trim again", [&] { return window->button(Action::trim); }, [&] { return view.isTrimming(); }},
        {"trim bar's Trim", [&] { return view.trimBar()->trimButton(); }, [&] { return !view.isTrimming(); }},
        {"Redact", [&] { return window->button(Action::redact); }, toastStarts("No secrets found")},
        {"Show in Files", [&] { return window->button(Action::reveal); },
         [&] { return sharing.shown.size() == 1; }},
        {"Copy", [&] { return window->button(Action::copy); }, toastStarts("Copied")},
        {"Save", [&] { return window->button(Action::save); }, toastStarts("Saved")},
        {"Export GIF", [&] { return window->button(Action::exportGIF); }, toastStarts("Saved")},
        {"scrubber", [&] { return view.controls()->scrubber(); }, [&] { return doc.time() > 0; }},
    };
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        doc.setTool(Tool::arrow);
        fixture.toasts.clear();
        // The toolbar settles before the pointer aims: the arrow's style menu (and the delete button
        // leaving) change the tools' width, which moves Redact beside them; the menu shows a pass after
        // it is added, and the layout follows a pass later.
        QCoreApplication::sendPostedEvents();
        QWidget *target = control.widget();
        ASSERT_TRUE(target && target->isVisible());
        xdotool(at(target, target->rect().center()) + QStringList{"click", "1"});
        ASSERT_EVENTUALLY_TRUE(control.handled());
        // An annotation selected without touching the stage, as the timeline selects one.
        VideoAnnotation box;
        box.shape.tool = Tool::rect;
        box.shape.start = {20, 20};
        box.shape.end = {80, 60};
        box.start = 0;
        box.end = doc.duration();
        doc.add(box);
        ASSERT_TRUE(doc.selection());
        xdotool({"key", "r"});
        ASSERT_EVENTUALLY_EQ(doc.tool(), Tool::rect);
        xdotool({"key", "Delete"});
        ASSERT_EVENTUALLY_TRUE(doc.annotations().isEmpty());
    }
}

} // namespace
} // namespace quillo::test
