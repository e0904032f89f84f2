// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundRenderer.h"

#include "backgrounds/DeviceFramePainter.h"
#include "backgrounds/ReducedPictureCache.h"
#include "backgrounds/WallpaperProvider.h"
#include "core/AsyncTask.h"
#include "core/MeshGradientPreset.h"
#include "imaging/BoxAverage.h"
#include "imaging/CellMeans.h"
#include "imaging/FastBlur.h"
#include "imaging/HeifCodec.h"
#include "imaging/ImageOps.h"
#include "ui/MeshGradientView.h"
#include "ui/Scheduler.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillo {

namespace {

constexpr int gradientCacheLimit = 11;
constexpr int imageCacheLimit = 12;
const QString wallpaperPrefix = QStringLiteral("wallpaper#");
const QString blurSuffix = QStringLiteral("#blur");

double boundedValue(double value, double max)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, max);
}

// Leading rows (or columns) whose every pixel matches the border colour, at most limit.
template <typename PixelAt>
int uniformLines(quint32 border, int count, int limit, int length, PixelAt pixelAt)
{
    const auto matches = [](quint32 a, quint32 b) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
                return false;
        }
        return true;
    };
    int lines = 0;
    for (; lines < std::min(limit, count); ++lines) {
        for (int i = 0; i < length; ++i) {
            if (!matches(pixelAt(lines, i), border))
                return lines;
        }
    }
    return lines;
}

struct HueSaturation
{
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};

HueSaturation hsb(double r, double g, double b)
{
    const QColor color = QColor::fromRgbF(float(r), float(g), float(b));
    float h = 0, s = 0, v = 0;
    color.getHsvF(&h, &s, &v);
    return {std::max(0.0, double(h)), double(s), double(v)};
}

int nearestPresetByHue(double target)
{
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int index = 0; index < 10; ++index) {
        const QColor mean = MeshGradientView::averageColor(MeshGradientPreset::all().at(index).stops);
        const HueSaturation preset = hsb(mean.redF(), mean.greenF(), mean.blueF());
        double distance = std::abs(preset.hue - target);
        distance = std::min(distance, 1 - distance);
        if (preset.saturation < 0.15)
            distance += 0.5;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

} // namespace

BackgroundRenderer::BackgroundRenderer(const WallpaperProvider *wallpapers,
                                       DesktopPictureFile desktopPictureFile, QObject *parent)
    : QObject(parent), m_wallpapers(wallpapers), m_desktopPictureFile(std::move(desktopPictureFile))
{
    if (m_wallpapers)
        connect(m_wallpapers, &WallpaperProvider::snapshotsChanged, this,
                &BackgroundRenderer::forgetWallpapers);
}

BackgroundPresetData BackgroundRenderer::bounded(const BackgroundPresetData &recipe)
{
    BackgroundPresetData r = recipe;
    r.padding = boundedValue(r.padding, maxPadding);
    r.corners = boundedValue(r.corners, maxCorners);
    r.inset = boundedValue(r.inset, maxInset);
    r.shadow = boundedValue(r.shadow, 1);
    return r;
}

CompositionLayout BackgroundRenderer::layout(const BackgroundPresetData &stored, const QSizeF &size,
                                             const EdgeInsets &trim)
{
    const double w = size.width();
    const double h = size.height();
    if (!stored.enabled)
        return {size, QRectF(0, 0, w, h), false};
    const BackgroundPresetData recipe = bounded(stored);
    const double p = recipe.padding;
    const std::optional<DeviceFrame> device = DeviceFramePainter::resolved(recipe, w, h);
    const EdgeInsets dev = device ? DeviceFramePainter::insets(*device, w, h) : EdgeInsets{};
    const EdgeInsets cut = !device && recipe.autoBalance ? trim : EdgeInsets{};

    const double extentW = w - cut.left - cut.right + dev.left + dev.right;
    const double extentH = h - cut.top - cut.bottom + dev.top + dev.bottom;
    double canvasW = extentW + 2 * p;
    double canvasH = extentH + 2 * p;
    const std::optional<double> ratio = aspectRatio(recipe.aspect);
    if (ratio) {
        if (canvasW / canvasH < *ratio)
            canvasW = canvasH * *ratio;
        else
            canvasH = canvasW / *ratio;
    }
    const double extraW = canvasW - extentW - 2 * p;
    const double extraH = canvasH - extentH - 2 * p;
    // C++ division and remainder truncate toward zero, as the rule asks, also for a stray negative value.
    const int row = recipe.alignment / 3;
    const int column = recipe.alignment % 3;
    double x = p + extraW * column * 0.5;
    double y = p + extraH * row * 0.5;
    if (recipe.autoBalance && ratio && recipe.alignment == 4) {
        // Optically centred: a little above and left of the true centre.
        const auto nonNegative = [](double v) { return std::isnan(v) ? 0.0 : std::max(v, 0.0); };
        x = nonNegative(x - 0.06 * extraW);
        y = nonNegative(y - 0.12 * extraH);
    }
    return {QSizeF(canvasW, canvasH), QRectF(x - cut.left + dev.left, y - cut.top + dev.top, w, h), true};
}

EdgeInsets BackgroundRenderer::contentInsets(const QImage &image, double scale)
{
    const std::optional<ImageOps::Bitmap> bitmap = ImageOps::bitmap(image, 800);
    if (!bitmap || scale <= 0)
        return {};
    const int bw = bitmap->width;
    const int bh = bitmap->height;
    const int maxRows = int(0.15 * bh);
    const int maxColumns = int(0.15 * bw);
    const auto &b = *bitmap;
    const quint32 border = b.pixel(0, 0);
    const int top = uniformLines(border, bh, maxRows, bw, [&](int line, int i) { return b.pixel(i, line); });
    const int bottom =
        uniformLines(border, bh, maxRows, bw, [&](int line, int i) { return b.pixel(i, bh - 1 - line); });
    const int left =
        uniformLines(border, bw, maxColumns, bh, [&](int line, int i) { return b.pixel(line, i); });
    const int right =
        uniformLines(border, bw, maxColumns, bh, [&](int line, int i) { return b.pixel(bw - 1 - line, i); });
    const double toPoints = (double(image.width()) / bw) / scale;
    return {top * toPoints, left * toPoints, bottom * toPoints, right * toPoints};
}

int BackgroundRenderer::matchingGradientIndex(const QImage &image)
{
    // One cheap read of the screenshot answers both questions: the colourful preset by hue, else the neutral
    // one by brightness.
    const std::optional<CellMeans> cells = CellMeans::of(image, 64);
    if (!cells)
        return 2;
    std::array<double, 24> bins{};
    for (int row = 0; row < cells->rows(); ++row) {
        for (int column = 0; column < cells->columns(); ++column) {
            const auto [r, g, b] = cells->mean(column, row);
            const HueSaturation c = hsb(r / 255.0, g / 255.0, b / 255.0);
            if (c.saturation > 0.18 && c.brightness > 0.15)
                bins[size_t(c.hue * 23.99)] += c.saturation * c.brightness;
        }
    }
    const auto best = std::max_element(bins.begin(), bins.end()); // the first of equal maxima
    if (*best > 0)
        return nearestPresetByHue((double(best - bins.begin()) + 0.5) / 24);
    return cells->brightness() > 0.5 ? 10 : 11;
}

int BackgroundRenderer::aspectBucket(const QSizeF &canvas)
{
    const double ratio = std::max(canvas.width(), 1.0) / std::max(canvas.height(), 1.0);
    const double bucket = std::round(4 * std::log2(ratio));
    return int(std::isfinite(bucket) ? std::clamp(bucket, -8.0, 8.0) : 0);
}

QSize BackgroundRenderer::gradientPictureSize(int bucket)
{
    const double f = std::pow(2.0, bucket / 4.0);
    if (f >= 1)
        return {1024, int(std::lround(1024 / f))};
    return {int(std::lround(1024 * f)), 1024};
}

QString BackgroundRenderer::gradientKey(int index, const QSizeF &canvas)
{
    return QStringLiteral("%1|%2").arg(std::clamp(index, 0, 11)).arg(aspectBucket(canvas));
}

QImage BackgroundRenderer::renderGradient(int index, const QSizeF &canvas)
{
    return MeshGradientView::render(MeshGradientPreset::all().at(std::clamp(index, 0, 11)).stops,
                                    gradientPictureSize(aspectBucket(canvas)), true);
}

QHash<QString, QImage> BackgroundRenderer::gradientPictures()
{
    used();
    return m_gradients;
}

void BackgroundRenderer::keepGradient(const QString &key, const QImage &picture)
{
    used();
    m_captureGradient = key;
    storeGradient(key, picture);
}

void BackgroundRenderer::storeGradient(const QString &key, const QImage &picture)
{
    if (m_gradients.size() > gradientCacheLimit)
        m_gradients.clear();
    if (picture.isNull())
        m_gradients.remove(key);
    else
        m_gradients.insert(key, picture);
}

std::optional<BackgroundRenderer::KeptShadow> BackgroundRenderer::keptShadow()
{
    used();
    return m_shadow;
}

void BackgroundRenderer::keepShadow(const KeptShadow &shadow)
{
    used();
    m_shadow = shadow;
}

std::optional<QImage> BackgroundRenderer::gradientImage(int index, const QSizeF &canvas)
{
    used();
    const QString key = gradientKey(index, canvas);
    if (const auto found = m_gradients.constFind(key); found != m_gradients.cend())
        return *found;
    const QImage picture = renderGradient(index, canvas);
    storeGradient(key, picture);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<BackgroundRenderer::Origin> BackgroundRenderer::originOf(const BackgroundPresetData &recipe,
                                                                       std::optional<quint32> displayId) const
{
    using ImageKind = BackgroundPresetData::ImageKind;
    const bool blur = recipe.wallpaperBlur || recipe.imageKind == ImageKind::wallpaperBlurred;
    const QString suffix = blur ? blurSuffix : QString();
    if (recipe.imageKind == ImageKind::custom) {
        if (!recipe.customImagePath)
            return std::nullopt;
        return Origin{*recipe.customImagePath + suffix, std::nullopt, *recipe.customImagePath, blur};
    }
    if (m_wallpapers) {
        if (const std::optional<QImage> snapshot = m_wallpapers->image(displayId))
            return Origin{
                wallpaperPrefix + QString::number(snapshot->cacheKey()) + suffix, snapshot, {}, blur};
    }
    // The provider knows the displays, so it finds the file of the one asked for.
    const std::optional<QString> file = m_wallpapers           ? m_wallpapers->pictureFile(displayId)
                                        : m_desktopPictureFile ? m_desktopPictureFile(displayId)
                                                               : std::nullopt;
    if (!file)
        return std::nullopt;
    return Origin{wallpaperPrefix + QStringLiteral("file#") + *file + suffix, std::nullopt, *file, blur};
}

std::optional<QImage> BackgroundRenderer::backgroundImage(const BackgroundPresetData &recipe,
                                                          std::optional<quint32> displayId)
{
    const std::optional<Origin> origin = originOf(recipe, displayId);
    if (!origin)
        return std::nullopt;
    used();
    if (const std::optional<QImage> snapshot = origin->snapshot)
        return shown(cachedPicture(
            origin->key, [snapshot] { return snapshot; }, origin->blur));
    return filePicture(*origin);
}

namespace {

// Whether the file's first bytes are those of a HEIF picture; only they are read.
bool isHeif(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && HeifCodec::recognizes(file.read(64));
}

} // namespace

std::optional<QImage> BackgroundRenderer::filePicture(const Origin &origin)
{
    if (const auto found = m_images.constFind(origin.key); found != m_images.cend())
        return shown(*found);
    if (m_failed.contains(origin.key))
        return std::nullopt;
    if (!m_decoding.contains(origin.key)) {
        // Only the header is read here; a regular file only, as a FIFO would block the read.
        const QFileInfo info(origin.file);
        const QSize announced = info.isFile() ? QImageReader(origin.file).size() : QSize();
        // Anything but a regular file, or a file that is no picture, fails at once here, with the checks
        // of the full decoder. A HEIC, which Qt reads no header of, may be as large as any: it goes to the
        // worker too.
        const bool small =
            announced.isValid() && qint64(announced.width()) * announced.height() <= inlineDecodePixels;
        if (!info.isFile() || small || (!announced.isValid() && !isHeif(origin.file))) {
            const QString path = origin.file;
            return shown(cachedPicture(
                origin.key, [path] { return loadImage(path); }, origin.blur));
        }
        startDecode(origin);
    }
    if (m_shown)
        return m_shown;
    // Nothing shown yet: the fallback colour stands in, as a picture, since a file that decodes is a picture.
    static const QImage standIn = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(fallbackColor));
        return image;
    }();
    return standIn;
}

void BackgroundRenderer::startDecode(const Origin &origin)
{
    Decode decode{std::make_shared<QPromise<void>>(), m_wallpaperGeneration};
    decode.stored->start();
    m_decoding.insert(origin.key, decode);
    const QString path = origin.file;
    const bool blur = origin.blur;
    const QString key = origin.key;
    whenFinished(runOnWorker([path, blur]() -> Result<QImage> {
                     if (std::optional<QImage> picture = decoded(path, blur))
                         return *picture;
                     return Error::unexpected("the picture could not be decoded");
                 }),
                 this, [this, key](const QFuture<Result<QImage>> &future) {
                     storeDecoded(key, answerOr(future, Result<QImage>(Error::cancelled())));
                 });
}

void BackgroundRenderer::storeDecoded(const QString &key, const Result<QImage> &picture)
{
    const Decode decode = m_decoding.take(key);
    // A desktop picture decoded before the wallpaper changed is no longer the one to show.
    const bool stale = key.startsWith(wallpaperPrefix) && decode.wallpaperGeneration != m_wallpaperGeneration;
    if (!stale) {
        if (picture && !picture->isNull())
            store(key, *picture);
        else
            m_failed.insert(key);
    }
    if (decode.stored)
        decode.stored->finish();
    // Also after a failure: the stand-in gives way to the fallback colour.
    if (!stale)
        emit pictureArrived();
}

QFuture<void> BackgroundRenderer::whenLoaded(const BackgroundPresetData &recipe,
                                             std::optional<quint32> displayId)
{
    backgroundImage(recipe, displayId);
    if (const std::optional<Origin> origin = originOf(recipe, displayId)) {
        if (const auto found = m_decoding.constFind(origin->key); found != m_decoding.cend())
            return found->stored->future();
    }
    return QtFuture::makeReadyFuture();
}

std::optional<QImage> BackgroundRenderer::shown(const std::optional<QImage> &picture)
{
    if (picture)
        m_shown = picture;
    return picture;
}

std::optional<QImage> BackgroundRenderer::cachedPicture(const QString &key,
                                                        const std::function<std::optional<QImage>()> &load,
                                                        bool blur)
{
    if (const auto found = m_images.constFind(key); found != m_images.cend())
        return *found;
    std::optional<QImage> picture = load();
    if (!picture || picture->isNull())
        return std::nullopt;
    if (blur) {
        if (const QImage soft = blurred(*picture); !soft.isNull())
            picture = soft;
    }
    store(key, *picture);
    return picture;
}

void BackgroundRenderer::store(const QString &key, const QImage &picture)
{
    if (m_images.size() > imageCacheLimit) {
        m_images.clear();
        m_failed.clear();
    }
    m_images.insert(key, picture);
}

void BackgroundRenderer::releaseWhenIdle(Scheduler &scheduler)
{
    m_idleScheduler = &scheduler;
}

void BackgroundRenderer::used()
{
    ++m_uses;
    if (m_idleScheduler && !m_releaseArmed)
        armRelease();
}

// One check per period, not per paint: the check sees whether anything was painted since it was armed.
void BackgroundRenderer::armRelease()
{
    m_releaseArmed = true;
    const quint64 usesThen = m_uses;
    m_idleScheduler->schedule(idleReleaseMs, this, [this, usesThen] { releaseIfUnused(usesThen); });
}

void BackgroundRenderer::releaseIfUnused(quint64 usesThen)
{
    m_releaseArmed = false;
    if (m_uses != usesThen)
        armRelease();
    else
        releasePictures();
}

void BackgroundRenderer::releasePictures()
{
    // They serve a canvas's repaints and the next capture's backdrop (a gradient picture is about 2.5 MB, its
    // shrunk copy for a canvas about 3 MB, a decoded picture up to 23 MB). The gradient a capture used last
    // stays: making it again would add its 5-12 ms to the next automatic background's way to its file.
    m_gradients.removeIf([this](const auto &entry) { return entry.key() != m_captureGradient; });
    m_images.clear();
    m_shown.reset();
    if (m_shadow && m_shadow->shadow.soft.sizeInBytes() > keptShadowBytes)
        m_shadow.reset();
    ReducedPictureCache::shared().clear();
}

void BackgroundRenderer::forgetWallpapers()
{
    ++m_wallpaperGeneration;
    m_images.removeIf([](const auto &entry) { return entry.key().startsWith(wallpaperPrefix); });
    m_failed.removeIf([](const QString &key) { return key.startsWith(wallpaperPrefix); });
}

std::optional<QImage> BackgroundRenderer::decoded(const QString &path, bool blur)
{
    std::optional<QImage> picture = loadImage(path);
    if (!picture || picture->isNull())
        return std::nullopt;
    if (blur) {
        if (const QImage soft = blurred(*picture); !soft.isNull())
            return soft;
    }
    return picture;
}

std::optional<QImage> BackgroundRenderer::loadImage(const QString &path)
{
    // A picture the user chose is outside data: only the formats we open, under the decode limit, shrunk
    // while it is decoded where the format allows.
    const Result<QImage> loaded = ImageOps::load(path, loadLongestSide);
    if (!loaded)
        return std::nullopt;
    QImage picture = *loaded;
    if (std::max(picture.width(), picture.height()) > loadLongestSide)
        picture =
            picture.scaled(loadLongestSide, loadLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return ImageOps::inSRgb(picture);
}

QImage BackgroundRenderer::blurred(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // Box passes cost the same at any sigma, but a sigma of 40 needs no more than a quarter of the pixels:
    // the result holds no detail finer than the sigma.
    constexpr int factor = 4;
    const QSize small((picture.width() + factor - 1) / factor, (picture.height() + factor - 1) / factor);
    const QImage reduced = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                               .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (reduced.isNull())
        return {};
    return FastBlur::gaussian(reduced, blurSigma / factor, FastBlur::Edges::clamp);
}

void BackgroundRenderer::drawAspectFill(const QImage &picture, QPainter &painter, const QRectF &rect)
{
    if (picture.isNull() || rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = std::max(rect.width() / picture.width(), rect.height() / picture.height());
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    const QRectF target(
        QPointF(rect.center().x() - drawn.width() / 2, rect.center().y() - drawn.height() / 2), drawn);
    painter.drawImage(target, reducedFor(picture, painter, target));
    painter.restore();
}

QImage BackgroundRenderer::reducedFor(const QImage &picture, const QPainter &painter, const QRectF &rect)
{
    const QSizeF pixels = painter.deviceTransform().mapRect(rect).size();
    const QSize size(std::max(1, int(std::ceil(pixels.width()))),
                     std::max(1, int(std::ceil(pixels.height()))));
    if (picture.isNull() || (size.width() >= picture.width() && size.height() >= picture.height()))
        return picture;
    const QSize target = size.boundedTo(picture.size());
    // Qt's smooth scaling averages the whole area a target pixel covers when it shrinks; a three-byte tall
    // capture is averaged from its own rows first rather than converted whole.
    return ReducedPictureCache::shared().reduced(
        picture, target, [&picture, target] { return BoxAverage::scaled(picture, target); });
}

} // namespace quillo
