// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The video editor as a user drives it: `quillo FILE` opens the window, Space plays, the trim bar's handles
// are dragged while watching the picture, the toolbar's buttons are found by their titles on the screen and
// clicked. Movies come from ffmpeg; what the program writes is read back with ffmpeg and ffprobe.
#include "app/ScreenText.h"
#include "app/VideoEditorToolbar.h"
#include "app/WholeMovie.h"
#include "media/MediaProbe.h"
#include "text/TextRecognizer.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

using namespace quillo;
using namespace quillo::test;

class VideoEditorEndToEndTest : public EndToEndTest
{
protected:
    QString sourcePath(const QString &name) const { return m_sources.filePath(name); }

    // ffmpeg with the arguments given; true when it wrote the file.
    static bool ffmpeg(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("ffmpeg"),
                      QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                          arguments);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    }

    // 5 s at 10 frames a second, each frame one flat grey of its own, one keyframe only: a copy that starts
    // at 1 s needs the frames before it hidden.
    QString greyCounterMovie()
    {
        const QString path = sourcePath(QStringLiteral("greys.mp4"));
        EXPECT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("color=c=black:s=640x360:r=10:d=5,format=yuv420p,"
                                           "geq=lum='30+4*N':cb=128:cr=128"),
                            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
                            QStringLiteral("8"), QStringLiteral("-g"), QStringLiteral("100"),
                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path}));
        return path;
    }

    // The grey at the middle of every frame of a movie, in order.
    static QList<int> centreGreys(const QString &movie)
    {
        QProcess process;
        process.start(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                       QStringLiteral("-vf"), QStringLiteral("crop=8:8:iw/2-4:ih/2-4,scale=1:1"),
                       QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                       QStringLiteral("gray"), QStringLiteral("-")});
        process.waitForFinished(60000);
        QList<int> greys;
        for (const char byte : process.readAllStandardOutput())
            greys.append(int(uchar(byte)));
        return greys;
    }

    // The source frame whose grey is nearest.
    static int frameOfGrey(const QList<int> &sourceGreys, int grey)
    {
        int best = 0;
        for (int i = 1; i < sourceGreys.size(); ++i)
            if (std::abs(sourceGreys[i] - grey) < std::abs(sourceGreys[best] - grey))
                best = i;
        return best;
    }

    // Opens the file as `quillo FILE` and waits until its editor window is drawn and has the keyboard.
    std::optional<QRect> openEditor(const QString &file)
    {
        startQuillo(m_quillo, {file});
        const auto editor = [](const QRect &r) { return r.width() >= 500 && r.height() >= 380; };
        const std::optional<QRect> window = waitForSettledWindow("other", editor, 20000);
        if (!window || !waitForDrawn(*window))
            return std::nullopt;
        return waitForFocusedWindow("other", editor);
    }

    // The grey at the middle of the picture once it has stayed the same for a moment (a seek has landed).
    static int settledGrey(const QPoint &middle)
    {
        const auto grey = [&] { return qGray(screenPixels(QRect(middle, QSize(1, 1))).pixel(0, 0)); };
        int last = grey();
        QElapsedTimer still;
        still.start();
        waitUntil(
            [&] {
                const int now = grey();
                if (now != last) {
                    last = now;
                    still.restart();
                }
                return still.elapsed() >= 400;
            },
            5000);
        return last;
    }

    // With a trim handle held, the smallest x in [low, high] whose picture shows source frame `frame` or a
    // later one.
    static int firstXShowing(int low, int high, int y, const QPoint &middle, const QList<int> &sourceGreys,
                             int frame)
    {
        while (low < high) {
            const int x = (low + high) / 2;
            xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
            if (frameOfGrey(sourceGreys, settledGrey(middle)) >= frame)
                high = x;
            else
                low = x + 1;
        }
        return low;
    }

    // The trim bar's handles: the first two runs of the accent's blue along a row, before its Trim button.
    struct TrimBarSeen
    {
        QRect startHandle;
        QRect endHandle;
    };

    static std::optional<TrimBarSeen> trimBarIn(const QRect &area)
    {
        const QImage shot = screenPixels(area);
        const auto blue = [&](int x, int y) {
            const QRgb pixel = shot.pixel(x, y);
            return qBlue(pixel) - qRed(pixel) > 60;
        };
        // The start handle sits 15 points in from the bar's left while nothing is trimmed.
        const int column = 15;
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < shot.height(); ++y) {
            if (blue(column, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            } else if (top >= 0) {
                break;
            }
        }
        if (top < 0 || bottom - top < 10)
            return std::nullopt;
        const int row = (top + bottom) / 2;
        QList<std::pair<int, int>> runs;
        for (int x = 0; x < shot.width(); ++x) {
            if (!blue(x, row))
                continue;
            if (!runs.isEmpty() && runs.last().second == x - 1)
                runs.last().second = x;
            else
                runs.append({x, x});
        }
        if (runs.size() < 3)
            return std::nullopt;
        const auto rectOf = [&](std::pair<int, int> run) {
            return QRect(area.left() + run.first, area.top() + top, run.second - run.first + 1,
                         bottom - top + 1);
        };
        return TrimBarSeen{rectOf(runs[0]), rectOf(runs[1])};
    }

    static std::optional<TrimBarSeen> waitForTrimBar(const QRect &area)
    {
        std::optional<TrimBarSeen> seen;
        waitUntil([&] { return (seen = trimBarIn(area)).has_value(); }, 10000);
        return seen;
    }

    // Waits for one complete file matching pattern in the export folder.
    QString waitForExport(const QString &pattern, int timeoutMs = 30000)
    {
        return waitForWholeMovie(exportFolder(), pattern, timeoutMs);
    }

    // Every frame of a movie as a picture file, in order.
    QStringList framesOf(const QString &movie, const QString &name)
    {
        const QString folder = sourcePath(name);
        QDir().mkpath(folder);
        EXPECT_TRUE(ffmpeg({QStringLiteral("-i"), movie, folder + QStringLiteral("/frame-%03d.png")}));
        QStringList files;
        for (const QString &file :
             QDir(folder).entryList({QStringLiteral("frame-*.png")}, QDir::Files, QDir::Name))
            files << QDir(folder).filePath(file);
        return files;
    }

    // The mean difference in grey between two pictures of one size.
    static double meanDifference(const QImage &a, const QImage &b)
    {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        return sum / std::max(1, a.width() * a.height());
    }

    QTemporaryDir m_sources;
};

TEST_F(VideoEditorEndToEndTest, PlaysTrimsToOneToThreeSecondsSavesAndExportsAGif)
{
    writeSettings(capturingSettings());
    const QString source = greyCounterMovie();
    const QList<int> sourceGreys = centreGreys(source);
    ASSERT_EQ(sourceGreys.size(), 50);
    const std::optional<QRect> window = openEditor(source);
    ASSERT_TRUE(window) << "no video editor window";
    saveScreenshot(QStringLiteral("video-editor.png"));
    const QPoint middle = window->center();

    // Space plays: the picture moves on.
    const int stillGrey = settledGrey(middle);
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(qGray(screenPixels(QRect(middle, QSize(1, 1))).pixel(0, 0)) - stillGrey) > 8;
    })) << "Space did not play";

    ASSERT_TRUE(clickToolbarButton(*window, QStringLiteral("Trim")));
    // The trim bar is centred on the stage, at most 720 wide, below the picture's middle.
    const int barWidth = std::min(720, window->width() - 24);
    const int barLeft = window->left() + (window->width() - barWidth) / 2;
    const QRect barArea(barLeft, middle.y(), barWidth, window->bottom() - middle.y());
    const std::optional<TrimBarSeen> bar = waitForTrimBar(barArea);
    saveScreenshot(QStringLiteral("video-editor-trim.png"));
    ASSERT_TRUE(bar) << "no trim bar";
    const int trackLeft = bar->startHandle.right() + 1;
    const int trackRight = bar->endHandle.left();
    const int y = bar->startHandle.center().y();

    // The start handle held and moved until the picture shows the frame at 1 s, then a little into it.
    xdotool(
        {QStringLiteral("mousemove"), QString::number(bar->startHandle.center().x()), QString::number(y)});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    const int startX = firstXShowing(trackLeft, trackRight, y, middle, sourceGreys, 10);
    const int startNext = firstXShowing(startX, trackRight, y, middle, sourceGreys, 11);
    xdotool({QStringLiteral("mousemove"), QString::number((startX + startNext) / 2), QString::number(y)});
    EXPECT_EQ(frameOfGrey(sourceGreys, settledGrey(middle)), 10);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    // The end handle, pressed near the track's end, moved to the frame at 3 s.
    xdotool({QStringLiteral("mousemove"), QString::number(bar->endHandle.center().x()), QString::number(y)});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    const int endX = firstXShowing((startX + startNext) / 2 + 20, trackRight, y, middle, sourceGreys, 30);
    xdotool({QStringLiteral("mousemove"), QString::number(endX + 1), QString::number(y)});
    EXPECT_EQ(frameOfGrey(sourceGreys, settledGrey(middle)), 30);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitUntil([&] { return !trimBarIn(barArea); })) << "Return did not end trimming";

    ASSERT_TRUE(clickToolbarButton(*window, QStringLiteral("Save")));
    const QString saved = waitForExport(QStringLiteral("*.mp4"));
    ASSERT_FALSE(saved.isEmpty()) << "nothing saved";
    EXPECT_NEAR(MediaProbe::probe(saved).duration, 2.0, 0.15);
    const QList<int> savedGreys = centreGreys(saved);
    ASSERT_FALSE(savedGreys.isEmpty());
    EXPECT_EQ(frameOfGrey(sourceGreys, savedGreys.first()), 10) << "the copy starts on another frame";
    EXPECT_NEAR(savedGreys.first(), sourceGreys[10], 2);

    ASSERT_TRUE(clickToolbarButton(*window, QStringLiteral("Export GIF")));
    const QString gif = waitForExport(QStringLiteral("*.gif"), 60000);
    ASSERT_FALSE(gif.isEmpty()) << "no GIF exported";
    QImageReader reader(gif);
    EXPECT_GT(reader.imageCount(), 1);
}

TEST_F(VideoEditorEndToEndTest, RedactPixelatesAnAddressInEveryFrameOfTheSavedMovie)
{
    writeSettings(capturingSettings());
    const QString source = sourcePath(QStringLiteral("address.mp4"));
    ASSERT_TRUE(
        ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("color=c=white:s=960x540:r=10:d=3,drawtext=text='jane.doe@example.com':"
                               "fontsize=56:fontcolor=black:x=(w-tw)/2:y=(h-th)/2"),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"), source}));
    const std::optional<QRect> window = openEditor(source);
    ASSERT_TRUE(window) << "no video editor window";

    ASSERT_TRUE(clickToolbarButton(*window, QStringLiteral("Redact")));
    // The notice stands above the stage's bottom edge.
    const QRect lowerHalf(window->left(), window->center().y(), window->width(), window->height() / 2);
    EXPECT_TRUE(waitForText(lowerHalf, QStringLiteral("Redacted 1 item"), 60000, enlarged))
        << "no redaction notice";
    saveScreenshot(QStringLiteral("video-editor-redacted.png"));

    ASSERT_TRUE(clickToolbarButton(*window, QStringLiteral("Save")));
    const QString saved = waitForExport(QStringLiteral("*.mp4"), 120000);
    ASSERT_FALSE(saved.isEmpty()) << "nothing saved";
    const QStringList frames = framesOf(saved, QStringLiteral("saved"));
    EXPECT_GE(frames.size(), 28);
    const QImage plain(framesOf(source, QStringLiteral("source")).value(0));
    ASSERT_FALSE(plain.isNull());
    ASSERT_TRUE(readText(plain).contains(QStringLiteral("example")))
        << "the recogniser cannot read the address";
    // The band the address stands in.
    const QRect band(plain.width() / 8, plain.height() * 2 / 5, plain.width() * 3 / 4, plain.height() / 5);
    for (const QString &file : frames) {
        SCOPED_TRACE(file.toStdString());
        const QImage frame(file);
        const QString text = readText(frame);
        EXPECT_FALSE(text.contains(u'@')) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("example"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_GT(meanDifference(frame.copy(band), plain.copy(band)), 8) << "the address is left as it was";
    }
}

TEST_F(VideoEditorEndToEndTest, AnAnimatedGifOpensAndPlays)
{
    writeSettings(capturingSettings());
    const QString gif = sourcePath(QStringLiteral("counter.gif"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=s=320x240:r=5:d=3"), gif}));
    const std::optional<QRect> window = openEditor(gif);
    ASSERT_TRUE(window) << "no GIF window";
    const QRect stage = window->adjusted(0, 48, 0, 0);
    // Frames follow one another without a hand on it.
    const QImage first = screenPixels(stage);
    EXPECT_TRUE(waitUntil([&] { return screenPixels(stage) != first; }));
    saveScreenshot(QStringLiteral("video-editor-gif.png"));
}

} // namespace
