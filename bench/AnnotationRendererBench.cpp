// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Redrawing the annotations of a 5K document (scale 2) with ten annotations, one pixelate and one blur
// among them: the first draw (empty caches), new annotations in a running editor, and a warm redraw,
// against a blit of the screenshot itself in the same run.
#include "BenchSizes.h"
#include "ScreenCorpus.h"
#include "annotation/AnnotationRenderer.h"
#include "annotation/EditorDocument.h"
#include "annotation/RenderCaches.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cmath>
#include <memory>

namespace quillo {

namespace {

constexpr double scale = 2;

Annotation make(Tool tool, QPointF start, QPointF end, quint32 color = 0xFF3B30)
{
    return Annotation::make(tool, start, end, color, StrokeSize::m);
}

QList<Annotation> tenAnnotations()
{
    QList<Annotation> list;
    list.append(make(Tool::pixelate, {200, 200}, {700, 420}));
    list.append(make(Tool::blur, {900, 300}, {1400, 520}));
    list.append(make(Tool::highlighter, {200, 700}, {1100, 700}, 0xFFE45C));
    list.append(make(Tool::arrow, {1600, 900}, {1900, 600}));
    list.append(make(Tool::rect, {1500, 200}, {2100, 500}));
    Annotation text = make(Tool::text, {300, 1000}, {0, 0});
    text.text = QStringLiteral("Check this value before release");
    list.append(text);
    list.append(make(Tool::counter, {1450, 1000}, {0, 0}));
    Annotation pencil = make(Tool::pencil, {0, 0}, {0, 0}, 0xFF9500);
    for (int i = 0; i <= 80; ++i)
        pencil.points.append(QPointF(200 + 8.0 * i, 1200 + 20 * std::sin(i / 4.0)));
    list.append(pencil);
    list.append(make(Tool::measure, {1500, 1300}, {2300, 1300}));
    Annotation lens = make(Tool::magnify, {2000, 900}, {2300, 1200}, 0xFFFFFF);
    lens.control = QPointF(500, 300);
    list.append(lens);
    return list;
}

struct Scene
{
    std::shared_ptr<CaptureResult> capture;
    std::unique_ptr<EditorDocument> document;
    QImage target;
};

Scene makeScene()
{
    const QImage &shot = ScreenCorpus::shared(ScreenCorpus::Kind::desktop, largestBenchSize());
    Scene scene;
    scene.capture = CaptureResult::create(shot, scale, CaptureResult::Kind::area);
    scene.document = std::make_unique<EditorDocument>(*scene.capture, EditorSettings{});
    EditorState state = scene.document->state();
    state.annotations = tenAnnotations();
    scene.document->setState(state);
    scene.target = QImage(shot.size(), QImage::Format_ARGB32_Premultiplied);
    scene.target.fill(Qt::white);
    return scene;
}

void drawAnnotations(Scene &scene, RenderCaches &caches)
{
    QPainter painter(&scene.target);
    painter.scale(scale, scale);
    RenderContext context = RenderContext::of(painter, *scene.document, caches, scale);
    AnnotationRenderer::renderAll(context);
}

void firstDraw(benchmark::State &state)
{
    Scene scene = makeScene();
    for (auto _ : state) {
        RenderCaches caches;
        drawAnnotations(scene, caches);
    }
}

// New annotations in a running editor: caches in place, but nothing in them for these annotations.
void newAnnotations(benchmark::State &state)
{
    Scene scene = makeScene();
    RenderCaches caches;
    drawAnnotations(scene, caches);
    for (auto _ : state) {
        state.PauseTiming();
        EditorState fresh = scene.document->state();
        for (Annotation &a : fresh.annotations)
            a.id = QUuid::createUuid();
        scene.document->setState(fresh);
        state.ResumeTiming();
        drawAnnotations(scene, caches);
    }
}

void warmDraw(benchmark::State &state)
{
    Scene scene = makeScene();
    RenderCaches caches;
    drawAnnotations(scene, caches);
    for (auto _ : state)
        drawAnnotations(scene, caches);
    state.counters["patches_made"] = double(caches.effects.computed());
    state.counters["layers_made"] = double(caches.layers.rendered());
}

// The baseline: the screenshot itself drawn into the same target.
void imageBlit(benchmark::State &state)
{
    Scene scene = makeScene();
    const QImage &shot = scene.document->state().image;
    for (auto _ : state) {
        QPainter painter(&scene.target);
        painter.drawImage(0, 0, shot);
    }
}

const bool registered = [] {
    const QString size =
        QStringLiteral("%1x%2").arg(largestBenchSize().width()).arg(largestBenchSize().height());
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("annotations/blit/") + size), imageBlit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("annotations/first/") + size), firstDraw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("annotations/new/") + size), newAnnotations)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("annotations/warm/") + size), warmDraw)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace quillo
