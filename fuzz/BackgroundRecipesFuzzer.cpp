// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Background recipes and preset lists as hand-edited settings or an older version hold them: a list keeps
// every record that decodes, and any recipe lays a screenshot out whole on a canvas of finite size whose
// picture is either within the bitmap limits or refused with a message.
#include "FuzzSupport.h"

#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "core/BackgroundPresetData.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

using namespace quillo;

namespace {

bool finite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

void checkLayout(const BackgroundPresetData &recipe, QSizeF shot, const EdgeInsets &trim, double scale)
{
    const CompositionLayout layout = BackgroundRenderer::layout(recipe, shot, trim);
    const QRectF canvas(QPointF(), layout.canvas);
    fuzzing::check(finite(canvas) && canvas.width() > 0 && canvas.height() > 0, "a canvas of no finite size");
    fuzzing::check(finite(layout.content) && layout.content.size() == shot,
                   "the screenshot laid out resized");
    // What is left of the screenshot after the trim lies on the canvas (a device frame lies around it). A
    // stray alignment outside the grid follows the layout rule's arithmetic wherever that puts it.
    const bool trimmed = layout.enabled && recipe.autoBalance && !recipe.device;
    const QRectF kept =
        trimmed ? layout.content.adjusted(trim.left, trim.top, -trim.right, -trim.bottom) : layout.content;
    const double slack = 1e-6 * std::max(canvas.width(), canvas.height());
    const bool onGrid = recipe.alignment >= 0 && recipe.alignment <= 8;
    fuzzing::check(!onGrid || canvas.adjusted(-slack, -slack, slack, slack).contains(kept),
                   "the screenshot off the canvas",
                   QStringLiteral("canvas %1x%2, shot at %3,%4")
                       .arg(canvas.width())
                       .arg(canvas.height())
                       .arg(kept.x())
                       .arg(kept.y()));
    const Result<QSize> pixels = CompositionPainter::bitmapSize(layout.canvas, scale);
    if (!pixels) {
        fuzzing::check(!pixels.error().userText.isEmpty(), "a picture refused without a message");
        return;
    }
    fuzzing::check(pixels->width() <= CompositionPainter::maxBitmapSide &&
                       pixels->height() <= CompositionPainter::maxBitmapSide &&
                       qint64(pixels->width()) * pixels->height() <= CompositionPainter::maxBitmapPixels,
                   "a picture over the bitmap limits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QSizeF shot(input.ConsumeIntegralInRange(1, 20000), input.ConsumeIntegralInRange(1, 20000));
    const double scale = input.ConsumeIntegralInRange(1, 16) / 2.0;
    // The trim contentInsets finds: at most 15 % of a side.
    const auto share = [&input](double side) { return side * input.ConsumeIntegralInRange(0, 15) / 100.0; };
    const EdgeInsets trim{share(shot.height()), share(shot.width()), share(shot.height()),
                          share(shot.width())};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));
    const QJsonValue value =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    if (document.isNull())
        return 0;

    int skipped = 0;
    const QList<BackgroundPresetData> list = BackgroundPresetData::fromJsonList(value, &skipped);
    const qsizetype offered = value.isArray() ? value.toArray().size() : 1;
    fuzzing::check(list.size() + skipped == offered, "a preset list lost or added records");
    fuzzing::check(BackgroundPresetData::fromJsonList(BackgroundPresetData::toJsonList(list)) == list,
                   "a preset list changes through its writing");
    for (const BackgroundPresetData &recipe : list)
        checkLayout(recipe, shot, trim, scale);
    if (const std::optional<BackgroundPresetData> recipe = BackgroundPresetData::fromJson(value))
        checkLayout(*recipe, shot, trim, scale);
    return 0;
}
