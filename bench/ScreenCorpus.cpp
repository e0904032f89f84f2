// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenCorpus.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace quillo {

namespace {

constexpr quint32 seed = 20261214;

const QStringList &words()
{
    static const QStringList list =
        QString::fromLatin1(
            "open save export history capture window area display shortcut settings preview copy paste "
            "upload "
            "library folder recent pinned share annotate text arrow blur crop resize record timer clipboard "
            "format quality profile screen layout button label toolbar status index file name size date kind")
            .split(QLatin1Char(' '));
    return list;
}

QString sentence(QRandomGenerator &random, int wordCount)
{
    QStringList out;
    for (int i = 0; i < wordCount; ++i)
        out << words().at(random.bounded(int(words().size())));
    return out.join(QLatin1Char(' '));
}

// Smooth value noise plus fine grain: compresses like a photograph, not like noise.
void paintPhoto(QImage &image, const QRect &area, quint32 photoSeed)
{
    QRandomGenerator random(photoSeed);
    const double fx = 0.004 + random.bounded(0.004), fy = 0.003 + random.bounded(0.004);
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const double u = x * fx, v = y * fy;
            const double sky =
                0.5 + 0.25 * std::sin(u * 1.7 + std::cos(v * 2.3)) + 0.2 * std::sin(v * 3.1 - u);
            const double detail = 0.08 * std::sin(u * 23.0 + v * 17.0) * std::cos(v * 29.0 - u * 7.0);
            const int grain = int(random.bounded(9)) - 4;
            auto channel = [&](double base) {
                return qBound(0, int(255.0 * qBound(0.0, base + detail, 1.0)) + grain, 255);
            };
            row[x] = qRgb(channel(sky * 0.55 + 0.15), channel(sky * 0.75 + 0.1), channel(sky * 0.6 + 0.3));
        }
    }
}

void paintNoise(QImage &image)
{
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        random.fillRange(row, image.width());
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xff000000u;
    }
}

// One application window: title bar, sidebar list, a text body and a status line.
void paintWindow(QPainter &painter, const QRect &frame, QRandomGenerator &random, double unit)
{
    painter.save();
    painter.setClipRect(frame);
    painter.fillRect(frame, QColor(250, 250, 251));
    const int titleHeight = int(28 * unit);
    painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), titleHeight), QColor(232, 233, 236));
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor::fromHsv(i * 40, 180, 240));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(frame.left() + (14 + i * 20) * unit, frame.top() + titleHeight / 2.0),
                            6 * unit, 6 * unit);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(8, int(13 * unit)));
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 46));
    painter.drawText(QRect(frame.left(), frame.top(), frame.width(), titleHeight), Qt::AlignCenter,
                     sentence(random, 3));

    const int sidebar = frame.width() / 4;
    const QRect side(frame.left(), frame.top() + titleHeight, sidebar, frame.height() - titleHeight);
    painter.fillRect(side, QColor(241, 242, 245));
    const int line = int(22 * unit);
    for (int y = side.top() + line / 2, i = 0; y + line < side.bottom(); y += line, ++i) {
        if (i % 7 == 2)
            painter.fillRect(QRect(side.left() + 4, y, side.width() - 8, line), QColor(208, 224, 252));
        painter.drawText(QRect(side.left() + int(12 * unit), y, side.width(), line), Qt::AlignVCenter,
                         sentence(random, 2));
    }
    const QRect body(side.right() + 1, side.top(), frame.right() - side.right(), side.height());
    for (int y = body.top() + line, i = 0; y + line < body.bottom(); y += line, ++i) {
        painter.setPen(i % 9 == 0 ? QColor(20, 90, 200) : QColor(40, 40, 46));
        painter.drawText(QRect(body.left() + int(16 * unit), y, body.width(), line), Qt::AlignVCenter,
                         sentence(random, 4 + random.bounded(9)));
    }
    painter.setPen(QColor(200, 200, 206));
    painter.drawLine(side.topRight(), side.bottomRight());
    painter.restore();
}

void paintGradient(QPainter &painter, const QRect &area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, QColor(43, 52, 121));
    gradient.setColorAt(0.5, QColor(139, 92, 246));
    gradient.setColorAt(1, QColor(236, 120, 160));
    painter.fillRect(area, gradient);
}

QImage makeInterface(QSize size, double unit)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 237, 240));
    QPainter painter(&image);
    QRandomGenerator random(seed + 1);
    const int menuHeight = int(26 * unit);
    painter.fillRect(QRect(0, 0, size.width(), menuHeight), QColor(30, 30, 34));
    const int half = size.width() / 2;
    paintWindow(painter, QRect(0, menuHeight, half, size.height() - menuHeight), random, unit);
    paintWindow(painter, QRect(half, menuHeight, size.width() - half, size.height() - menuHeight), random,
                unit);
    return image;
}

QImage makeWindow(QSize size, double unit)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int margin = int(60 * unit);
    const QRectF card = QRectF(image.rect()).adjusted(margin, margin, -margin, -margin);
    // A soft shadow made of stacked translucent rounded rectangles.
    for (int i = 12; i > 0; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 6));
        const double grow = i * 3.5 * unit;
        painter.drawRoundedRect(card.adjusted(-grow, -grow + 8 * unit, grow, grow + 8 * unit),
                                12 * unit + grow, 12 * unit + grow);
    }
    QPainterPath path;
    path.addRoundedRect(card, 12 * unit, 12 * unit);
    painter.setClipPath(path);
    QRandomGenerator random(seed + 2);
    paintWindow(painter, card.toRect(), random, unit);
    return image;
}

QImage makeDesktop(QSize size, double unit)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintGradient(painter, image.rect());
    QRandomGenerator random(seed + 3);
    const int w = size.width(), h = size.height();
    paintWindow(painter, QRect(w / 20, h / 12, w * 9 / 20, h * 3 / 5), random, unit);
    const QRect viewer(w / 2, h / 5, w * 9 / 20, h * 7 / 10);
    painter.fillRect(viewer, QColor(24, 24, 27));
    painter.end();
    paintPhoto(image, viewer.adjusted(int(12 * unit), int(40 * unit), -int(12 * unit), -int(12 * unit)),
               seed + 4);
    return image;
}

QImage makePhoto(QSize size, double unit)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(28, 28, 30));
    const int toolbar = int(44 * unit);
    {
        QPainter painter(&image);
        QRandomGenerator random(seed + 5);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(qMax(8, int(14 * unit)));
        painter.setFont(font);
        painter.setPen(QColor(220, 220, 224));
        painter.drawText(QRect(0, 0, size.width(), toolbar), Qt::AlignCenter, sentence(random, 5));
    }
    paintPhoto(image, QRect(0, toolbar, size.width(), size.height() - toolbar), seed + 6);
    return image;
}

} // namespace

QList<ScreenCorpus::Kind> ScreenCorpus::kinds()
{
    return {Kind::interface, Kind::window, Kind::desktop, Kind::photo, Kind::noise};
}

QString ScreenCorpus::name(Kind kind)
{
    switch (kind) {
    case Kind::interface:
        return QStringLiteral("interface");
    case Kind::window:
        return QStringLiteral("window");
    case Kind::desktop:
        return QStringLiteral("desktop");
    case Kind::photo:
        return QStringLiteral("photo");
    case Kind::noise:
        return QStringLiteral("noise");
    }
    return {};
}

QImage ScreenCorpus::make(Kind kind, QSize size)
{
    // Interface elements scale with the screen like a HiDPI desktop does.
    const double unit = qMax(1.0, size.height() / 1080.0);
    switch (kind) {
    case Kind::interface:
        return makeInterface(size, unit);
    case Kind::window:
        return makeWindow(size, unit);
    case Kind::desktop:
        return makeDesktop(size, unit);
    case Kind::photo:
        return makePhoto(size, unit);
    case Kind::noise: {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        paintNoise(image);
        return image;
    }
    }
    return {};
}

const QImage &ScreenCorpus::shared(Kind kind, QSize size)
{
    static QSize cachedSize;
    static QMap<Kind, QImage> cache;
    if (size != cachedSize) {
        cache.clear();
        cachedSize = size;
    }
    auto it = cache.find(kind);
    if (it == cache.end())
        it = cache.insert(kind, make(kind, size));
    return *it;
}

} // namespace quillo
