// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Redrawing the annotations of a 5K document (scale 2) with ten annotations, one pixelate and one blur
// among them: the first draw (empty caches), new annotations in a running editor, and a warm redraw,
// against a blit of the screenshot itself in the same run.
#include "BenchAnnotations.h"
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
    state.annotations = benchAnnotations();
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
