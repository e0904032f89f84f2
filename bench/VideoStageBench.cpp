// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The video editor's stage and timeline: repaints over a 1080p movie against the player view's own blit of
// the same frame, and the timeline with 50 bars against its empty strip (see README.md, "Video editor
// stage").
#include "ScreenCorpus.h"
#include "media/HostClock.h"
#include "media/MovieMuxer.h"
#include "media/MoviePlayer.h"
#include "media/VideoTrackEncoder.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationOverlay.h"
#include "video/VideoAnnotationTimeline.h"
#include "video/VideoPlayerView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace quillo {
namespace {

const QSize movieSize(1920, 1080);
const QSize viewSize(1280, 720);

// Two seconds of a 1080p screen movie at 30 frames a second.
QString writeMovie(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("stage.mp4"));
    const QImage desk =
        ScreenCorpus::make(ScreenCorpus::Kind::interface, movieSize).convertToFormat(QImage::Format_RGB32);
    MovieSettings settings;
    settings.size = movieSize;
    settings.fps = 30;
    auto muxer = MovieMuxer::create(path, settings.container);
    auto encoder = muxer ? VideoTrackEncoder::create(**muxer, settings)
                         : Result<std::unique_ptr<VideoTrackEncoder>>(muxer.error());
    if (!encoder || !(*muxer)->start())
        return {};
    for (int i = 0; i < 60; ++i) {
        if (!(*encoder)->encode(desk, HostClock::fromSeconds(i / 30.0), false))
            return {};
    }
    if (!(*encoder)->finish(HostClock::fromSeconds(2)) || !(*muxer)->finish())
        return {};
    return path;
}

VideoAnnotation shape(Tool tool, QRectF rect)
{
    VideoAnnotation a{Annotation::make(tool, rect.topLeft(), rect.bottomRight(), 0xFF4A1C, StrokeSize::m), 0,
                      2};
    if (tool == Tool::text)
        a.shape.text = QStringLiteral("Step one");
    return a;
}

// Ten annotations on a 1920-point stage, one of them a pixelate patch.
QList<VideoAnnotation> tenAnnotations()
{
    return {shape(Tool::arrow, {200, 800, 400, -300}),    shape(Tool::arrow, {900, 200, -200, 300}),
            shape(Tool::rect, {1200, 500, 300, 200}),     shape(Tool::rect, {300, 300, 200, 120}),
            shape(Tool::text, {100, 100, 0, 0}),          shape(Tool::text, {1500, 200, 0, 0}),
            shape(Tool::arrow, {100, 1000, 800, -40}),    shape(Tool::spotlight, {600, 300, 700, 400}),
            shape(Tool::pixelate, {1500, 800, 300, 200}), shape(Tool::rect, {400, 600, 500, 40})};
}

struct Stage
{
    QTemporaryDir dir;
    MoviePlayer player;
    VideoAnnotationDocument doc{EditorSettings{}, 1};
    std::unique_ptr<VideoPlayerView> view;
    VideoAnnotationOverlay *overlay = nullptr;
    QImage target{viewSize, QImage::Format_ARGB32_Premultiplied};

    bool open()
    {
        const QString movie = writeMovie(dir);
        if (movie.isEmpty() || !player.open(movie))
            return false;
        doc.configure(movieSize.width(), movieSize.height(), player.duration());
        view = std::make_unique<VideoPlayerView>(player);
        view->resize(viewSize);
        overlay = new VideoAnnotationOverlay(doc, view.get(), &player);
        view->show();
        player.seek(1);
        QElapsedTimer waited;
        waited.start();
        while ((player.seeksPending() > 0 || !player.holdsFrameFor(1)) && waited.elapsed() < 20000) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        doc.setTime(1);
        return player.holdsFrameFor(1);
    }
    double paintMs(QWidget &widget, int rounds)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            widget.render(&target);
        return timer.nsecsElapsed() / 1e6 / rounds;
    }
};

// A repaint of the stage: the player view's blit of the frame with the overlay over it, ten annotations
// and a pixelate preview. Steady: the patch's frame and place are unchanged (playback past a still scene,
// or another annotation dragged); moving: the patch is dragged, so every repaint makes it again.
void BM_StageRepaint(benchmark::State &state, bool movingPatch)
{
    Stage stage;
    if (!stage.open())
        return state.SkipWithError("the movie could not be opened");
    stage.doc.setAnnotations(tenAnnotations());
    double ours = 0;
    double blit = 0;
    int step = 0;
    // Averages over every iteration: single repaints on a shared machine vary.
    for (auto _ : state) {
        stage.overlay->hide();
        blit += stage.paintMs(*stage.view, 5);
        stage.overlay->show();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i) {
            if (movingPatch) {
                QList<VideoAnnotation> list = stage.doc.annotations();
                list[8].shape.offset(++step % 2 ? 1 : -1, 0);
                stage.doc.setAnnotations(list);
            }
            stage.view->render(&stage.target);
        }
        ours += timer.nsecsElapsed() / 1e6 / 5;
    }
    const double n = double(state.iterations());
    state.counters["stage_ms"] = ours / n;
    state.counters["blit_ms"] = blit / n;
    state.counters["overlay_ms"] = (ours - blit) / n;
}

// The overlay's share of a played frame: ten annotations without a patch, each frame a new picture time.
void BM_PlaybackShare(benchmark::State &state)
{
    Stage stage;
    if (!stage.open())
        return state.SkipWithError("the movie could not be opened");
    QList<VideoAnnotation> list = tenAnnotations();
    list.removeAt(8);
    stage.doc.setAnnotations(list);
    double with = 0;
    double without = 0;
    double time = 1;
    for (auto _ : state) {
        stage.overlay->hide();
        without += stage.paintMs(*stage.view, 5);
        stage.overlay->show();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i) {
            time = time >= 1.9 ? 1 : time + 1 / 30.0;
            stage.doc.setTime(time);
            stage.view->render(&stage.target);
        }
        with += timer.nsecsElapsed() / 1e6 / 5;
    }
    const double n = double(state.iterations());
    state.counters["frame_ms"] = with / n;
    state.counters["bare_frame_ms"] = without / n;
    state.counters["overlay_ms"] = (with - without) / n;
}

// The timeline with 50 bars against the same strip with none.
void BM_Timeline(benchmark::State &state)
{
    VideoAnnotationDocument doc(EditorSettings{}, 1);
    doc.configure(1920, 1080, 60);
    VideoAnnotationTimeline timeline(doc);
    timeline.resize(1280, 140);
    timeline.show();
    QImage target(QSize(1280, 140), QImage::Format_ARGB32_Premultiplied);
    QList<VideoAnnotation> bars;
    for (int i = 0; i < 50; ++i) {
        VideoAnnotation a = shape(i % 3 ? Tool::arrow : Tool::text, {10, 10, 50, 50});
        a.start = i;
        a.end = i + 3;
        bars.append(a);
    }
    double empty = 0;
    double full = 0;
    for (auto _ : state) {
        doc.setAnnotations({});
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i)
            timeline.render(&target);
        empty += timer.nsecsElapsed() / 1e6 / 10;
        doc.setAnnotations(bars);
        timer.restart();
        for (int i = 0; i < 10; ++i) {
            doc.setTime(i);
            timeline.render(&target);
        }
        full += timer.nsecsElapsed() / 1e6 / 10;
    }
    const double n = double(state.iterations());
    full /= n;
    empty /= n;
    state.counters["timeline_ms"] = full;
    state.counters["empty_ms"] = empty;
    state.counters["ratio"] = empty > 0 ? full / empty : 0;
}

BENCHMARK_CAPTURE(BM_StageRepaint, steady, false)
    ->Name("video/stage/repaint_1080p_steady")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_StageRepaint, moving, true)
    ->Name("video/stage/repaint_1080p_patch_dragged")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK(BM_PlaybackShare)
    ->Name("video/stage/playback_frame")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK(BM_Timeline)->Name("video/timeline/50_bars")->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
