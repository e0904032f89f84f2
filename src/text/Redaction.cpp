// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Redaction.h"

#include "annotation/AnnotationRenderer.h"
#include "annotation/EditorDocument.h"
#include "annotation/EditorState.h"
#include "core/AsyncTask.h"
#include "core/TextPreferences.h"
#include "text/ImageScan.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace quillo {

namespace {

const QString faceKind = QStringLiteral("Face");

// Grows [start, start + length) to a multiple of block inside [low, high): to the right or down first, then
// to the left or up.
std::pair<int, int> wholeCells(int start, int length, int block, int low, int high)
{
    const int wanted = std::min(high - low, (length + block - 1) / block * block);
    int end = std::min(high, start + wanted);
    start = std::max(low, end - wanted);
    return {start, end - start};
}

// The image rows [first, last) inside a reach; a sliver of rounding error never takes a row more.
std::pair<int, int> reachRows(const QRectF &reach, int height)
{
    if (reach.isEmpty())
        return {0, height};
    constexpr double slack = 1e-6;
    const int first = std::max(0, int(std::ceil(reach.top() * height - slack)));
    const int last = std::min(height, int(std::floor(reach.bottom() * height + slack)));
    return {first, std::max(first, last)};
}

// The picture a mosaic is drawn on: a copy of image of its own.
QImage canvasOf(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

Redaction::Settings Redaction::Settings::of(const TextPreferences &prefs)
{
    return {SecretDetector::Categories::fromInt(int(prefs.redactCategories())), prefs.redactFaces()};
}

QList<SecretDetector::Match> Redaction::regionsIn(const QImage &image, const Settings &settings)
{
    return regionsIn(image, settings, SecretDetector::engineOptions());
}

QList<SecretDetector::Match> Redaction::regionsIn(const QImage &image, const Settings &settings,
                                                  const TextEngine::Options &text,
                                                  const std::function<void()> &beside)
{
    ImageScan::Request request;
    request.text = text;
    request.faces = settings.faces;
    request.besideReading = beside;
    const ImageScan::Findings found = ImageScan::run(image, request);
    QList<SecretDetector::Match> regions =
        found.lines ? SecretDetector::matchLines(*found.lines, settings.categories, found.grey)
                    : QList<SecretDetector::Match>();
    for (const QRectF &face : found.faces)
        regions.append({faceKind, face});
    return regions;
}

QFuture<QList<SecretDetector::Match>> Redaction::detectRedactionRegions(const QImage &image,
                                                                        const TextPreferences &prefs)
{
    const Settings settings = Settings::of(prefs);
    return runOnWorker([image, settings] { return regionsIn(image, settings); })
        .then([](const Result<QList<SecretDetector::Match>> &found) { return found.valueOr({}); });
}

int Redaction::baseBlock(const QSize &size)
{
    return std::max(8, std::min(size.width(), size.height()) / 120);
}

int Redaction::blockFor(const SecretDetector::Match &match, const QRect &pixels, int base)
{
    return match.kind == faceKind ? std::max(base, pixels.width() / 9) : base;
}

QRect Redaction::pixelRect(const QRectF &box, const QSize &size, int block, const QRectF &reach)
{
    const auto [firstRow, lastRow] = reachRows(reach, size.height());
    const double left = std::floor(box.left() * size.width() - marginX);
    const double top = std::floor(box.top() * size.height() - marginY);
    const double right = std::ceil(box.right() * size.width() + marginX);
    const double bottom = std::ceil(box.bottom() * size.height() + marginY);
    const QRect clipped = QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1))
                              .intersected(QRect(0, firstRow, size.width(), lastRow - firstRow));
    if (clipped.isEmpty())
        return {};
    const auto [x, width] = wholeCells(clipped.x(), clipped.width(), block, 0, size.width());
    const auto [y, height] = wholeCells(clipped.y(), clipped.height(), block, firstRow, lastRow);
    return QRect(x, y, width, height);
}

Redaction::Cover Redaction::coverOf(const SecretDetector::Match &match, const QSize &size)
{
    // The cell side follows the clipped region before it is grown to whole cells.
    const QRect clipped = pixelRect(match.box, size, 1, match.reach);
    if (clipped.isEmpty())
        return {};
    const int block = blockFor(match, clipped, baseBlock(size));
    return {pixelRect(match.box, size, block, match.reach), block};
}

std::optional<QImage> Redaction::pixelateMatches(const QList<SecretDetector::Match> &matches,
                                                 const QImage &image)
{
    return pixelateOnto(matches, image, canvasOf(image));
}

Redaction::Redacted Redaction::redact(const QImage &image, const Settings &settings)
{
    QImage canvas;
    Redacted redacted;
    redacted.regions =
        regionsIn(image, settings, SecretDetector::engineOptions(), [&] { canvas = canvasOf(image); });
    if (!redacted.regions.isEmpty())
        redacted.image =
            pixelateOnto(redacted.regions, image, canvas.isNull() ? canvasOf(image) : std::move(canvas));
    return redacted;
}

std::optional<QImage> Redaction::pixelateOnto(const QList<SecretDetector::Match> &matches,
                                              const QImage &image, QImage result)
{
    if (result.isNull())
        return std::nullopt;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const SecretDetector::Match &match : matches) {
        const auto [rect, block] = coverOf(match, image.size());
        if (rect.isEmpty())
            continue;
        const QImage crop = image.copy(rect);
        if (crop.isNull())
            continue;
        const quint64 seed = quint64(rect.x()) * 31 + quint64(rect.y());
        if (const std::optional<QImage> mosaic = AnnotationRenderer::pixelate(crop, block, seed, noise))
            painter.drawImage(rect.topLeft(), *mosaic);
    }
    return result;
}

void Redaction::makeRedactionAnnotations(EditorState &state, const QList<SecretDetector::Match> &matches,
                                         const QSize &pixels, double scale)
{
    for (const SecretDetector::Match &match : matches) {
        const QRect rect = coverOf(match, pixels).rect;
        if (rect.isEmpty())
            continue;
        const QRectF cover(rect);
        const QRectF box(cover.topLeft() / scale, cover.bottomRight() / scale);
        Annotation blur;
        blur.tool = Tool::blur;
        blur.start = box.topLeft();
        blur.end = box.bottomRight();
        blur.color = 0x000000;
        blur.stroke = StrokeSize::m;
        blur.arrowStyle = ArrowStyle::standard;
        blur.textPreset = TextPreset::bold;
        blur.blurMode = BlurMode::secure;
        blur.zoom = 2.0;
        blur.lensShape = LensShape::circle;
        state.annotations.append(blur);
    }
}

QFuture<std::optional<int>> Redaction::redactSecretsInDocument(EditorDocument &document,
                                                               const TextPreferences &prefs)
{
    const QImage image = document.state().image;
    auto promise = std::make_shared<QPromise<std::optional<int>>>();
    QFuture<std::optional<int>> answer = promise->future();
    promise->start();
    const QPointer<EditorDocument> target(&document);
    whenFinished(detectRedactionRegions(image, prefs), &document,
                 [promise, target, image](const QFuture<QList<SecretDetector::Match>> &found) {
                     std::optional<int> count;
                     if (target && EditorState::sameImage(target->state().image, image)) {
                         const QList<SecretDetector::Match> regions = answerOr(found, {});
                         count = SecretDetector::Match::countSecrets(regions);
                         EditorState next = target->state();
                         makeRedactionAnnotations(next, regions, image.size(), target->scale());
                         if (!(next == target->state()))
                             target->commit(next, QCoreApplication::translate("Redaction", "Redact Secrets"),
                                            target->state());
                     }
                     promise->addResult(count);
                     promise->finish();
                 });
    return answer;
}

} // namespace quillo
