// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEditorWindow.h"
#include "media/MovieFixture.h"
#include "media/MoviePlayer.h"
#include "support/HostileFile.h"
#include "support/PacedAudioOutput.h"
#include "support/WaitUntil.h"
#include "ui/StyledButton.h"
#include "video/GifStage.h"
#include "video/PlayerControlsBar.h"
#include "video/TrimBar.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoClips.h"
#include "video/VideoEditorFixture.h"
#include "video/VideoEditors.h"
#include "video/VideoPlayerView.h"

#include <QLineEdit>
#include <QMovie>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::MovieFixture;
using test::VideoEditorFixture;
using test::waitUntil;
using Action = VideoEditorWindow::Action;
using UndoKey = VideoEditorWindow::UndoKey;

void showAndWait(QWidget *window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

// Clicks a control the way a user does: press and release over its middle.
void click(QWidget *widget)
{
    ASSERT_TRUE(widget && widget->isVisible() && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

bool settled(const MoviePlayer &player)
{
    return player.seeksPending() == 0 && !player.currentFrame().isNull();
}

TEST(VideoEditorModeTest, TheExtensionChoosesTheMode)
{
    struct Case
    {
        const char *path;
        bool gif;
        bool movie;
    };
    for (const Case &c :
         {Case{"/a/clip.gif", true, false}, Case{"/a/CLIP.GIF", true, false},
          Case{"/a/clip.Gif", true, false}, Case{"/a/clip.mov", false, true},
          Case{"/a/clip.MP4", false, true}, Case{"/a/gif.mp4", false, true}, Case{"/a/clip.m4v", false, true},
          Case{"/a/picture.png", false, false}, Case{"/a/noextension", false, false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(VideoEditorWindowController::isGIFFile(c.path), c.gif);
        EXPECT_EQ(VideoEditors::isMovieFile(c.path), c.movie);
    }
}

// A GIF of 1 x 1 frames, each drawn with two colours; extensions: a graphic control block before each
// frame; localTable: each frame brings its own colour table.
QByteArray gifOf(int frames, bool extensions = false, bool localTable = false)
{
    QByteArray bytes =
        QByteArray("GIF89a") + QByteArray::fromHex("01000100800000") + QByteArray::fromHex("000000ffffff");
    for (int i = 0; i < frames; ++i) {
        if (extensions)
            bytes += QByteArray::fromHex("21f9040005000000");
        bytes += QByteArray::fromHex("2c000000000100010000");
        if (localTable) {
            bytes.back() = char(0x80);
            bytes += QByteArray::fromHex("ff000000ff00");
        }
        bytes += QByteArray::fromHex("0202440100");
    }
    return bytes + QByteArray::fromHex("3b");
}

// Whether a file handed over opens in the video editor is decided from its name, and for a GIF from its
// first two frames, and only a regular file is opened (without waiting): a missing or odd one is refused with
// what the user is told.
TEST(VideoEditorModeTest, MoviesAndAnimatedGifsOpenInTheVideoEditorOthersAreRefusedOrPictures)
{
    VideoEditorFixture fixture;
    const auto put = [&fixture](const QString &name, const QByteArray &bytes) {
        const QString path = fixture.dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString movie = fixture.greysMovie();
    const QString linkedMovie = fixture.dir.filePath(QStringLiteral("linked.mp4"));
    ASSERT_TRUE(QFile::link(movie, linkedMovie));
    const QString folder = fixture.dir.filePath(QStringLiteral("folder.mov"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case
    {
        const char *name;
        QString path;
        std::optional<bool> opens; // none: refused
        QString userText = {};
    };
    const Case cases[] = {
        {"an animated GIF", fixture.greysGif(QStringLiteral("anim.GIF")), true},
        {"two frames", put(QStringLiteral("two.gif"), gifOf(2)), true},
        {"two frames after extensions", put(QStringLiteral("ext.gif"), gifOf(2, true)), true},
        {"two frames with their own colours", put(QStringLiteral("local.gif"), gifOf(2, true, true)), true},
        {"a still GIF", put(QStringLiteral("still.gif"), gifOf(1)), false},
        {"a still GIF with its extension and colours",
         put(QStringLiteral("still2.gif"), gifOf(1, true, true)), false},
        // Header, screen, colours and 12 bytes of its first frame: the second one never comes.
        {"a GIF that ends inside its first frame", put(QStringLiteral("cut.gif"), gifOf(2).left(31)), false},
        {"no GIF at all", put(QStringLiteral("text.gif"), "not a picture"), false},
        {"a movie", movie, true},
        {"a link to a movie", linkedMovie, true},
        {"a picture, not even opened", fixture.dir.filePath(QStringLiteral("missing.png")), false},
        {"a missing movie", fixture.dir.filePath(QStringLiteral("missing.mp4")), std::nullopt,
         QStringLiteral("“missing.mp4” does not exist.")},
        {"a missing GIF", fixture.dir.filePath(QStringLiteral("missing.gif")), std::nullopt,
         QStringLiteral("“missing.gif” does not exist.")},
        {"a folder named as a movie", folder, std::nullopt,
         QStringLiteral("“folder.mov” cannot be opened: it is not a regular file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<bool> opens = VideoEditors::opensInVideoEditor(c.path);
        ASSERT_EQ(opens.hasValue(), c.opens.has_value()) << (opens ? "" : opens.error().detail.toStdString());
        if (opens)
            EXPECT_EQ(*opens, *c.opens);
        else
            EXPECT_EQ(opens.error().userText, c.userText);
    }
}

// A FIFO would block the open for good, and /dev/zero never ends: neither is waited on.
TEST(VideoEditorModeTest, AMovieOrGifThatIsNoRegularFileIsRefusedAtOnce)
{
    VideoEditorFixture fixture;
    for (const char *name : {"pipe.gif", "pipe.mp4"}) {
        for (const test::HostileFile::Kind kind :
             {test::HostileFile::Kind::fifo, test::HostileFile::Kind::linkToZero}) {
            SCOPED_TRACE(std::string(name) + ", " + test::HostileFile::name(kind));
            const QString path = fixture.dir.filePath(QString::fromLatin1(name));
            QFile::remove(path);
            const test::HostileFile hostile(kind, path);
            const Result<bool> opens = VideoEditors::opensInVideoEditor(path);
            EXPECT_FALSE(hostile.waitedOn());
            ASSERT_FALSE(opens);
            EXPECT_EQ(opens.error().userText,
                      QStringLiteral("“%1” cannot be opened: it is not a regular file")
                          .arg(QString::fromLatin1(name)));
        }
    }
}

TEST(VideoEditorWindowTest, TheToolbarHoldsTheModesActionsInOrder)
{
    VideoEditorFixture fixture;
    VideoEditorWindowController *movie = fixture.open(fixture.greysMovie());
    showAndWait(movie->window());
    EXPECT_EQ(movie->window()->toolbarActions(),
              (QList<Action>{Action::trim, Action::redact, Action::reveal, Action::upload, Action::copy,
                             Action::exportGIF, Action::save}));
    EXPECT_FALSE(movie->window()->button(Action::upload)->isEnabled());
    EXPECT_EQ(movie->window()->windowTitle(), QStringLiteral("greys.mp4"));
    movie->window()->resize(1200, 900);
    // The stage takes every point the toolbar and the timeline leave.
    ASSERT_TRUE(waitUntil([&] {
        return movie->window()->stage()->height() ==
               900 - VideoEditorWindow::toolbarHeight - movie->window()->timeline()->height();
    }));
    EXPECT_EQ(movie->window()->toolbar()->height(), VideoEditorWindow::toolbarHeight);

    VideoEditorWindowController *gif = fixture.open(fixture.greysGif(QStringLiteral("anim.GIF")));
    showAndWait(gif->window());
    EXPECT_TRUE(gif->window()->isGIF());
    EXPECT_EQ(gif->window()->toolbarActions(), (QList<Action>{Action::reveal, Action::upload, Action::copy}));
    EXPECT_EQ(gif->player(), nullptr);
    EXPECT_EQ(gif->annotations(), nullptr);
    // It plays, scaled up to the stage with its proportions kept.
    auto *stage = qobject_cast<GifStage *>(gif->window()->stage());
    ASSERT_TRUE(stage);
    ASSERT_TRUE(waitUntil([&] { return stage->currentFrameNumber() > 1; }));
    const QRect picture = stage->pictureRect();
    EXPECT_GT(picture.width(), 160);
    EXPECT_NEAR(double(picture.width()) / picture.height(), 160.0 / 90, 0.02);
    EXPECT_TRUE(picture.width() == stage->width() || picture.height() == stage->height());
}

TEST(VideoEditorWindowTest, ThePlacementKeepsTheWholeWindowOnTheScreensFreeArea)
{
    struct Case
    {
        const char *name;
        bool gif;
        QRect visible;
        QSize size;
        QSize minimum;
    };
    for (const Case &c : {
             Case{"full HD", false, QRect(0, 0, 1920, 1080), {1040, 680}, {780, 420}},
             Case{"GIF on full HD", true, QRect(0, 0, 1920, 1080), {900, 600}, {560, 420}},
             Case{"full HD at scale 2 under a top panel",
                  false,
                  QRect(0, 16, 960, 524),
                  {944, 476},
                  {780, 420}},
             Case{"second display of 1280 x 720", false, QRect(1920, 0, 1280, 720), {1040, 672}, {780, 420}},
             Case{"tiny display", false, QRect(0, 0, 640, 360), {624, 312}, {624, 312}},
             Case{"GIF on a tiny display", true, QRect(0, 0, 640, 360), {624, 312}, {560, 312}},
         }) {
        SCOPED_TRACE(c.name);
        const VideoEditorWindow::Placement placed = VideoEditorWindow::placement(c.gif, c.visible);
        EXPECT_EQ(placed.size, c.size);
        EXPECT_EQ(placed.minimum, c.minimum);
        const QRect frame(placed.position, placed.size.grownBy(VideoEditorWindow::frameAllowance));
        EXPECT_TRUE(c.visible.contains(frame)) << "runs past the free area";
        EXPECT_LE((frame.center() - c.visible.center()).manhattanLength(), 1) << "not centred";
    }
}

// The window as the application opens it, on the offscreen display (800 points wide, narrower than the
// editor's own size): at its first size and at its least, the timeline lies inside the window and the window
// inside the display's free area.
TEST(VideoEditorWindowTest, TheTimelineStaysInsideTheWindowAndTheWindowOnTheDisplay)
{
    VideoEditorFixture fixture;
    VideoEditors editors(fixture.needs());
    std::unique_ptr<QWidget> opened(editors.makeVideoEditor(fixture.greysMovie()));
    auto *window = qobject_cast<VideoEditorWindow *>(opened.get());
    ASSERT_TRUE(window);
    showAndWait(window);
    const QRect display = window->screen()->availableGeometry();
    ASSERT_FALSE(display.contains(QRect(display.topLeft(), VideoEditorWindow::movieSize)))
        << "the display is larger than assumed";
    const auto timelineInside = [&] {
        const QRect timeline(window->timeline()->mapTo(window, QPoint()), window->timeline()->size());
        return window->rect().contains(timeline) && timeline.bottom() == window->rect().bottom();
    };
    ASSERT_TRUE(waitUntil(timelineInside)) << "timeline at " << window->timeline()->y() << "+"
                                           << window->timeline()->height() << " of " << window->height();
    EXPECT_TRUE(display.contains(window->frameGeometry()));
    window->resize(window->minimumSize());
    ASSERT_TRUE(waitUntil([&] { return window->size() == window->minimumSize(); }));
    EXPECT_TRUE(waitUntil(timelineInside)) << "at the least size";
    const QWidget *save = window->button(Action::save);
    EXPECT_TRUE(window->rect().contains(QRect(save->mapTo(window, QPoint()), save->size())))
        << "Save cut off at " << window->width() << " wide";
}

TEST(VideoEditorWindowTest, AFurtherWindowStepsAwayFromTheOnesAlreadyOpen)
{
    VideoEditorFixture fixture;
    VideoEditors editors(fixture.needs());
    std::vector<std::unique_ptr<QWidget>> opened;
    for (int i = 0; i < 3; ++i)
        opened.emplace_back(editors.makeVideoEditor(fixture.greysMovie()));
    const QPoint step(VideoEditors::cascadeStep, VideoEditors::cascadeStep);
    EXPECT_EQ(opened[1]->pos(), opened[0]->pos() + step);
    EXPECT_EQ(opened[2]->pos(), opened[0]->pos() + 2 * step);
    // The place of a closed window is free again.
    opened[1].reset();
    opened.emplace_back(editors.makeVideoEditor(fixture.greysMovie()));
    EXPECT_EQ(opened[3]->pos(), opened[0]->pos() + step);
}

TEST(VideoEditorWindowTest, UndoKeys)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool textField;
        UndoKey expected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    for (const Case &c : {
             Case{"Ctrl+Z undoes", Qt::Key_Z, ctrl, false, UndoKey::undo},
             Case{"Ctrl+Shift+Z redoes", Qt::Key_Z, ctrl | Qt::ShiftModifier, false, UndoKey::redo},
             Case{"keypad flag ignored", Qt::Key_Z, ctrl | Qt::KeypadModifier, false, UndoKey::undo},
             Case{"Ctrl+Alt+Z not handled", Qt::Key_Z, ctrl | Qt::AltModifier, false, UndoKey::none},
             Case{"Ctrl+Meta+Z not handled", Qt::Key_Z, ctrl | Qt::MetaModifier, false, UndoKey::none},
             Case{"plain Z not handled", Qt::Key_Z, Qt::NoModifier, false, UndoKey::none},
             Case{"Ctrl+Y not handled", Qt::Key_Y, ctrl, false, UndoKey::none},
             Case{"text field keeps its own undo", Qt::Key_Z, ctrl, true, UndoKey::none},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VideoEditorWindow::undoKeyFor(c.key, c.modifiers, c.textField), c.expected);
    }
}

VideoAnnotation patchAt(double x)
{
    Annotation shape =
        Annotation::make(Tool::rect, QPointF(x, 10), QPointF(x + 20, 30), 0xFF0000, StrokeSize::m);
    return VideoAnnotation{shape, 0, 1};
}

TEST(VideoEditorWindowTest, CtrlZUndoesTheDocumentUnlessATextFieldHasTheFocus)
{
    VideoEditorFixture fixture;
    VideoEditorWindowController *editor = fixture.open(fixture.greysMovie());
    VideoEditorWindow *window = editor->window();
    showAndWait(window);
    VideoAnnotationDocument &document = *editor->annotations();
    document.commit({patchAt(10)}, QStringLiteral("Add"), {});
    window->setFocus();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(document.annotations().isEmpty());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document.annotations().size(), 1);

    auto *field = new QLineEdit(window);
    field->show();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(document.annotations().size(), 1);
}

TEST(VideoEditorWindowTest, AGifWindowPassesUndoOn)
{
    VideoEditorFixture fixture;
    VideoEditorWindowController *editor = fixture.open(fixture.greysGif(QStringLiteral("anim.gif")));
    showAndWait(editor->window());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    QCoreApplication::sendEvent(editor->window(), &press);
    EXPECT_FALSE(press.isAccepted());
}

class VideoPlayerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = fixture.open(fixture.greysMovie());
        window = editor->window();
        showAndWait(window);
        ASSERT_TRUE(waitUntil([&] { return settled(*editor->player()); }));
    }

    VideoEditorFixture fixture;
    VideoEditorWindowController *editor = nullptr;
    VideoEditorWindow *window = nullptr;
};

TEST_F(VideoPlayerWindowTest, TheDocumentLearnsTheMoviesSizeAndLength)
{
    EXPECT_NEAR(editor->annotations()->duration(), 3.0, 0.01);
    EXPECT_EQ(editor->annotations()->size(), QSizeF(320, 180));
}

TEST_F(VideoPlayerWindowTest, ThePlayButtonAndSpacePlayAndPause)
{
    MoviePlayer &player = *editor->player();
    click(editor->playerView()->controls()->playButton());
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(editor->annotations()->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return editor->annotations()->time() > 0.2; }));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(editor->annotations()->isPlaying());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(VideoPlayerWindowTest, PlayNearTheEndStartsOverAndEarlierContinues)
{
    MoviePlayer &player = *editor->player();
    struct Case
    {
        double at;
        bool restarts;
    };
    for (const Case &c : {Case{2.97, true}, Case{3.0, true}, Case{2.5, false}}) {
        SCOPED_TRACE(c.at);
        editor->seek(c.at);
        ASSERT_TRUE(waitUntil([&] { return settled(player); }));
        editor->togglePlay();
        EXPECT_TRUE(player.isPlaying());
        if (c.restarts)
            EXPECT_LT(player.position(), 0.5);
        else
            EXPECT_GE(player.position(), 2.5);
        editor->togglePlay();
    }
}

TEST_F(VideoPlayerWindowTest, ASeekSetsTheDocumentsTimeFirstAndLandsExactly)
{
    MoviePlayer &player = *editor->player();
    std::optional<double> playerAtTimeChange;
    QObject::connect(editor->annotations(), &VideoAnnotationDocument::timeChanged, editor,
                     [&] { playerAtTimeChange = player.position(); });
    editor->seek(1.75);
    ASSERT_TRUE(playerAtTimeChange);
    EXPECT_DOUBLE_EQ(*playerAtTimeChange, 0.0);
    EXPECT_DOUBLE_EQ(editor->annotations()->time(), 1.75);
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    EXPECT_EQ(MovieFixture::indexOf(player.currentFrame()), 17);
}

// The kit's rule: a wheel turned over a slider that does not have the keyboard focus leaves its value alone.
TEST_F(VideoPlayerWindowTest, AWheelPassingOverTheScrubberOrVolumeChangesNothing)
{
    MoviePlayer &player = *editor->player();
    PlayerControlsBar &controls = *editor->playerView()->controls();
    editor->seek(1.5);
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    player.setVolume(0.5);
    window->setFocus(Qt::OtherFocusReason);
    for (QSlider *slider : {controls.scrubber(), controls.volumeSlider()}) {
        SCOPED_TRACE(slider->accessibleName().toStdString());
        slider->show();
        ASSERT_FALSE(slider->hasFocus());
        const int before = slider->value();
        const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        EXPECT_EQ(slider->value(), before);
        EXPECT_DOUBLE_EQ(player.position(), 1.5);
        EXPECT_DOUBLE_EQ(player.volume(), 0.5);
    }
}

TEST_F(VideoPlayerWindowTest, TheTrimBarKeepsTheDraggedRangeOnReturnAndDropsItOnEscape)
{
    VideoPlayerView &view = *editor->playerView();
    click(window->button(Action::trim));
    ASSERT_TRUE(view.isTrimming());
    EXPECT_FALSE(view.controls()->isVisible());
    TrimBar &bar = *view.trimBar();
    const int y = bar.trackRect().center().y();
    // The start handle sits left of the kept range, the end handle right of it.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(0) - TrimBar::handleWidth / 2, y));
    QTest::mouseMove(&bar, QPoint(bar.xFor(1.0), y));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(1.0), y));
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(3.0) + TrimBar::handleWidth / 2, y));
    QTest::mouseMove(&bar, QPoint(bar.xFor(2.0), y));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(2.0), y));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(view.isTrimming());
    ASSERT_TRUE(editor->trimRange());
    const double step = 3.0 / bar.trackRect().width();
    EXPECT_NEAR(editor->trimRange()->first, 1.0, 2 * step);
    EXPECT_NEAR(editor->trimRange()->second, 2.0, 2 * step);

    const auto kept = editor->trimRange();
    click(window->button(Action::trim));
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(kept->first) - TrimBar::handleWidth / 2, y));
    QTest::mouseMove(&bar, QPoint(bar.xFor(0.2), y));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(0.2), y));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(view.isTrimming());
    EXPECT_EQ(editor->trimRange(), kept);
}

TEST_F(VideoPlayerWindowTest, ATrimOfTheWholeLengthIsNoTrim)
{
    click(window->button(Action::trim));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(editor->trimRange());
}

TEST_F(VideoPlayerWindowTest, ClosingWhilePlayingPausesFirst)
{
    MoviePlayer &player = *editor->player();
    editor->togglePlay();
    ASSERT_TRUE(player.isPlaying());
    std::optional<bool> playingWhenHidden;
    QObject::connect(&player, &MoviePlayer::playingChanged, editor,
                     [&] { playingWhenHidden = window->isVisible(); });
    window->close();
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(playingWhenHidden);
    EXPECT_TRUE(*playingWhenHidden);
}

// Playing stays inside the kept range: it stops at its end, and playing from there starts at its start.
TEST_F(VideoPlayerWindowTest, PlayingStaysInsideTheTrimmedRange)
{
    MoviePlayer &player = *editor->player();
    click(window->button(Action::trim));
    TrimBar &bar = *editor->playerView()->trimBar();
    const int y = bar.trackRect().center().y();
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(3.0) + TrimBar::handleWidth / 2, y));
    QTest::mouseMove(&bar, QPoint(bar.xFor(1.0), y));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(bar.xFor(1.0), y));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(editor->trimRange());
    const double end = editor->trimRange()->second;
    EXPECT_DOUBLE_EQ(player.playbackEnd(), end);

    editor->seek(end - 0.3);
    QSignalSpy finished(&player, &MoviePlayer::finished);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_DOUBLE_EQ(player.position(), end);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_LT(player.position(), 0.2) << "starts again at the range's start";
}

// The floating bar's mute button and volume slider reach the sound; a movie without sound shows neither.
TEST(VideoSoundControlsTest, MuteAndVolumeReachTheSound)
{
    VideoEditorFixture fixture;
    test::PacedAudioOutput output;
    fixture.audio = &output;
    const QString toned = fixture.dir.filePath(QStringLiteral("toned.mp4"));
    ASSERT_TRUE(test::VideoClips::withTone(fixture.greysMovie(), toned));
    VideoEditorWindowController *silent = fixture.open(fixture.greysMovie());
    VideoEditorWindowController *editor = fixture.open(toned);
    showAndWait(silent->window());
    showAndWait(editor->window());
    EXPECT_FALSE(silent->playerView()->controls()->muteButton()->isVisible());
    EXPECT_FALSE(silent->playerView()->controls()->volumeSlider()->isVisible());

    PlayerControlsBar &controls = *editor->playerView()->controls();
    MoviePlayer &player = *editor->player();
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    click(controls.muteButton());
    EXPECT_TRUE(player.isMuted());
    EXPECT_EQ(controls.muteButton()->accessibleName(), QStringLiteral("Unmute"));
    click(controls.playButton());
    ASSERT_TRUE(waitUntil([&] { return output.writes() > 10; }));
    EXPECT_EQ(output.takePeak(), 0.0f) << "muted, yet the sound went out";

    // The bar hides while the movie plays (offscreen there is no pointer to hover it): paused, it is back.
    QTest::keyClick(editor->window(), Qt::Key_Space);
    click(controls.muteButton());
    EXPECT_FALSE(player.isMuted());
    QTest::keyClick(editor->window(), Qt::Key_Space);
    output.takePeak();
    const int before = output.writes();
    ASSERT_TRUE(waitUntil([&] { return output.writes() > before + 10; }));
    const float full = output.takePeak();
    EXPECT_GT(full, 0.05f);

    // The slider to its middle: a quarter of the loudness (heard on a square law).
    QSlider &volume = *controls.volumeSlider();
    volume.setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&volume, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(player.volume(), 0.5);
    output.takePeak();
    const int later = output.writes();
    ASSERT_TRUE(waitUntil([&] { return output.writes() > later + 10; }));
    output.takePeak();
    const int settledWrites = output.writes();
    ASSERT_TRUE(waitUntil([&] { return output.writes() > settledWrites + 10; }));
    EXPECT_NEAR(output.takePeak(), full / 4, full / 10);
}

} // namespace
} // namespace quillo
