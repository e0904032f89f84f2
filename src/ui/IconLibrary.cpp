// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/IconLibrary.h"

#include "core/Logging.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <cmath>

static void initUiIconResources()
{
    Q_INIT_RESOURCE(ui_icons);
}

namespace quillo {

namespace {

const QHash<QString, QString> &symbolFiles()
{
    static const QHash<QString, QString> files = {
        {QStringLiteral("1.circle"), QStringLiteral("number-one-circle")},
        {QStringLiteral("accessibility"), QStringLiteral("accessibility")},
        {QStringLiteral("arrow.left.and.right"), QStringLiteral("arrow-left-and-right")},
        {QStringLiteral("arrow.up"), QStringLiteral("arrow-up")},
        {QStringLiteral("arrow.up.and.down.text.horizontal"), QStringLiteral("arrow-up-and-down-text")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("undo")},
        {QStringLiteral("arrow.uturn.forward"), QStringLiteral("redo")},
        {QStringLiteral("brain"), QStringLiteral("brain")},
        {QStringLiteral("bubble.left.and.text.bubble.right"), QStringLiteral("bubbles-text")},
        {QStringLiteral("checkmark"), QStringLiteral("checkmark")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("checkmark-circle-filled")},
        {QStringLiteral("chevron.down"), QStringLiteral("chevron-down")},
        {QStringLiteral("circle"), QStringLiteral("circle")},
        {QStringLiteral("circle.lefthalf.filled"), QStringLiteral("circle-half")},
        {QStringLiteral("command"), QStringLiteral("command")},
        {QStringLiteral("crop"), QStringLiteral("crop")},
        {QStringLiteral("cursorarrow"), QStringLiteral("cursor")},
        {QStringLiteral("cursorarrow.motionlines"), QStringLiteral("cursor-motion")},
        {QStringLiteral("display"), QStringLiteral("display")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("doc-copy")},
        {QStringLiteral("drop.halffull"), QStringLiteral("drop-half")},
        {QStringLiteral("ellipsis"), QStringLiteral("ellipsis")},
        {QStringLiteral("exclamationmark.icloud"), QStringLiteral("exclamation-cloud")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("exclamation-triangle")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("exclamation-triangle-filled")},
        {QStringLiteral("eye.slash"), QStringLiteral("eye-slash")},
        {QStringLiteral("eyedropper"), QStringLiteral("eyedropper")},
        {QStringLiteral("face.smiling"), QStringLiteral("face-smiling")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder-filled")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("gearshape-filled")},
        {QStringLiteral("gif"), QStringLiteral("gif")},
        {QStringLiteral("globe"), QStringLiteral("globe")},
        {QStringLiteral("hand.draw"), QStringLiteral("hand-draw")},
        {QStringLiteral("hand.raised"), QStringLiteral("hand-raised")},
        {QStringLiteral("highlighter"), QStringLiteral("highlighter")},
        {QStringLiteral("icloud.and.arrow.up"), QStringLiteral("icloud-upload")},
        {QStringLiteral("icloud.fill"), QStringLiteral("icloud-filled")},
        {QStringLiteral("icloud.slash"), QStringLiteral("icloud-slash")},
        {QStringLiteral("info"), QStringLiteral("info")},
        {QStringLiteral("keyboard"), QStringLiteral("keyboard")},
        {QStringLiteral("line.diagonal"), QStringLiteral("line-diagonal")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("list.bullet"), QStringLiteral("list-bullet")},
        {QStringLiteral("lock"), QStringLiteral("lock")},
        {QStringLiteral("lock.fill"), QStringLiteral("lock-filled")},
        {QStringLiteral("lock.open"), QStringLiteral("lock-open")},
        {QStringLiteral("lock.shield"), QStringLiteral("lock-shield")},
        {QStringLiteral("macwindow"), QStringLiteral("window")},
        {QStringLiteral("macwindow.on.rectangle"), QStringLiteral("window-on-rectangle")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("magnifier")},
        {QStringLiteral("mic.slash"), QStringLiteral("mic-slash")},
        {QStringLiteral("minus"), QStringLiteral("minus")},
        {QStringLiteral("minus.circle"), QStringLiteral("minus-circle")},
        {QStringLiteral("mosaic"), QStringLiteral("mosaic")},
        {QStringLiteral("pause.circle.fill"), QStringLiteral("pause-circle-filled")},
        {QStringLiteral("pause.fill"), QStringLiteral("pause-filled")},
        {QStringLiteral("pencil.tip"), QStringLiteral("pencil")},
        {QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("pencil-circle")},
        {QStringLiteral("photo"), QStringLiteral("photo")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("photo-angled")},
        {QStringLiteral("photo.stack"), QStringLiteral("photo-stack")},
        {QStringLiteral("photo.stack.fill"), QStringLiteral("photo-stack-filled")},
        {QStringLiteral("pin.fill"), QStringLiteral("pin-filled")},
        {QStringLiteral("play.circle"), QStringLiteral("play-circle")},
        {QStringLiteral("play.circle.fill"), QStringLiteral("play-circle-filled")},
        {QStringLiteral("play.fill"), QStringLiteral("play-filled")},
        {QStringLiteral("speaker.slash"), QStringLiteral("speaker-slash")},
        {QStringLiteral("speaker.slash.fill"), QStringLiteral("speaker-slash-filled")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("speaker-wave-filled")},
        {QStringLiteral("plus"), QStringLiteral("plus")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral("magnifier-plus")},
        {QStringLiteral("qrcode.viewfinder"), QStringLiteral("viewfinder-qrcode")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("questionmark")},
        {QStringLiteral("record.circle"), QStringLiteral("record-circle")},
        {QStringLiteral("rectangle"), QStringLiteral("rectangle")},
        {QStringLiteral("rectangle.dashed"), QStringLiteral("rectangle-dashed")},
        {QStringLiteral("rectangle.dashed.badge.record"), QStringLiteral("rectangle-dashed-record")},
        {QStringLiteral("rectangle.fill"), QStringLiteral("rectangle-filled")},
        {QStringLiteral("rectangle.stack"), QStringLiteral("rectangle-stack")},
        {QStringLiteral("rectangle.stack.fill"), QStringLiteral("rectangle-stack-filled")},
        {QStringLiteral("ruler"), QStringLiteral("ruler")},
        {QStringLiteral("scissors"), QStringLiteral("scissors")},
        {QStringLiteral("sparkles"), QStringLiteral("sparkles")},
        {QStringLiteral("sparkles.rectangle.stack"), QStringLiteral("sparkles-rectangle-stack")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("square-arrow-down")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("square-grid")},
        {QStringLiteral("square.on.square.dashed"), QStringLiteral("square-on-square-dashed")},
        {QStringLiteral("stop.circle.fill"), QStringLiteral("stop-circle-filled")},
        {QStringLiteral("stop.fill"), QStringLiteral("stop-filled")},
        {QStringLiteral("text.viewfinder"), QStringLiteral("viewfinder-text")},
        {QStringLiteral("textformat"), QStringLiteral("textformat")},
        {QStringLiteral("timer"), QStringLiteral("timer")},
        {QStringLiteral("translate"), QStringLiteral("translate")},
        {QStringLiteral("trash"), QStringLiteral("trash")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("tray-arrow-down")},
        {QStringLiteral("type"), QStringLiteral("type")},
        {QStringLiteral("video.fill"), QStringLiteral("video-filled")},
        {QStringLiteral("video.slash"), QStringLiteral("video-slash")},
        {QStringLiteral("viewfinder"), QStringLiteral("viewfinder")},
        {QStringLiteral("wallpaper"), QStringLiteral("wallpaper")},
        {QStringLiteral("xmark"), QStringLiteral("xmark")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("xmark-circle-filled")},
    };
    return files;
}

void ensureResources()
{
    static const bool loaded = [] {
        initUiIconResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace

std::optional<QString> IconLibrary::resourcePath(const QString &symbolName)
{
    const auto it = symbolFiles().constFind(symbolName);
    if (it == symbolFiles().constEnd())
        return std::nullopt;
    return QStringLiteral(":/quillo/icons/%1.svg").arg(*it);
}

QStringList IconLibrary::symbolNames()
{
    QStringList names = symbolFiles().keys();
    names.sort();
    return names;
}

QPixmap IconLibrary::pixmap(const QString &symbolName, qreal points, const QColor &color,
                            qreal devicePixelRatio)
{
    ensureResources();
    const std::optional<QString> path = resourcePath(symbolName);
    if (!path) {
        static QSet<QString> reported;
        if (!reported.contains(symbolName)) {
            reported.insert(symbolName);
            qCWarning(lcUi, "Quillo: no icon for symbol \"%s\"", qPrintable(symbolName));
        }
        return {};
    }
    const int side = qMax(1, int(std::lround(points * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer renderer(*path);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    // The artwork is black with white cut-outs: darkness becomes coverage, in the colour asked for.
    QImage tinted(image.size(), QImage::Format_ARGB32);
    const QRgb tint = color.rgb();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = qUnpremultiply(in[x]);
            const int coverage = qAlpha(pixel) * (255 - qGray(pixel)) / 255;
            out[x] = qRgba(qRed(tint), qGreen(tint), qBlue(tint), coverage * color.alpha() / 255);
        }
    }
    image = tinted;
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QString IconLibrary::meaning(const QString &symbolName)
{
    struct Meaning
    {
        const char *symbol;
        const char *words;
    };
    // The actions our icon-only buttons stand for; other symbols are read out by their own words.
    static const Meaning meanings[] = {
        {"arrow.uturn.backward", QT_TRANSLATE_NOOP("IconLibrary", "Undo")},
        {"arrow.uturn.forward", QT_TRANSLATE_NOOP("IconLibrary", "Redo")},
        {"trash", QT_TRANSLATE_NOOP("IconLibrary", "Delete")},
        {"doc.on.doc", QT_TRANSLATE_NOOP("IconLibrary", "Copy")},
        {"xmark", QT_TRANSLATE_NOOP("IconLibrary", "Close")},
        {"xmark.circle.fill", QT_TRANSLATE_NOOP("IconLibrary", "Close")},
        {"pin.fill", QT_TRANSLATE_NOOP("IconLibrary", "Pin")},
        {"pencil.tip", QT_TRANSLATE_NOOP("IconLibrary", "Annotate")},
        {"pencil.tip.crop.circle", QT_TRANSLATE_NOOP("IconLibrary", "Annotate")},
        {"magnifyingglass", QT_TRANSLATE_NOOP("IconLibrary", "Search")},
        {"plus.magnifyingglass", QT_TRANSLATE_NOOP("IconLibrary", "Zoom In")},
        {"plus", QT_TRANSLATE_NOOP("IconLibrary", "Add")},
        {"minus", QT_TRANSLATE_NOOP("IconLibrary", "Remove")},
        {"folder", QT_TRANSLATE_NOOP("IconLibrary", "Show in Folder")},
        {"icloud.and.arrow.up", QT_TRANSLATE_NOOP("IconLibrary", "Upload")},
        {"link", QT_TRANSLATE_NOOP("IconLibrary", "Copy Link")},
        {"eyedropper", QT_TRANSLATE_NOOP("IconLibrary", "Pick Colour")},
        {"play.fill", QT_TRANSLATE_NOOP("IconLibrary", "Play")},
        {"pause.fill", QT_TRANSLATE_NOOP("IconLibrary", "Pause")},
        {"speaker.wave.2.fill", QT_TRANSLATE_NOOP("IconLibrary", "Mute")},
        {"speaker.slash.fill", QT_TRANSLATE_NOOP("IconLibrary", "Unmute")},
        {"stop.fill", QT_TRANSLATE_NOOP("IconLibrary", "Stop")},
        {"scissors", QT_TRANSLATE_NOOP("IconLibrary", "Trim")},
        {"translate", QT_TRANSLATE_NOOP("IconLibrary", "Translate")},
        {"questionmark.circle", QT_TRANSLATE_NOOP("IconLibrary", "Help")},
        {"text.viewfinder", QT_TRANSLATE_NOOP("IconLibrary", "Capture Text")},
    };
    for (const Meaning &entry : meanings) {
        if (symbolName == QLatin1String(entry.symbol))
            return QCoreApplication::translate("IconLibrary", entry.words);
    }
    // "photo.stack.fill" reads as "Photo stack": the name's words without the drawing variants.
    static const QStringList variants = {QStringLiteral("fill"), QStringLiteral("circle"),
                                         QStringLiteral("filled")};
    QStringList words = symbolName.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (words.size() > 1)
        words.removeIf([](const QString &word) { return variants.contains(word); });
    QString spoken = words.join(QLatin1Char(' '));
    if (!spoken.isEmpty())
        spoken[0] = spoken[0].toUpper();
    return spoken;
}

QIcon IconLibrary::icon(const QString &symbolName, const QColor &color)
{
    QIcon result;
    for (qreal dpr : {1.0, 2.0}) {
        const QPixmap pm = pixmap(symbolName, 16, color, dpr);
        if (!pm.isNull())
            result.addPixmap(pm);
    }
    return result;
}

} // namespace quillo
