// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/KeystrokePill.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

namespace {

constexpr int paddingX = 18;
constexpr int paddingY = 9;

QFont pillFont()
{
    QFont font;
    font.setPixelSize(22);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString shown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

} // namespace

QString KeystrokePill::sample()
{
    QString text = QStringLiteral("Ctrl+Alt+Shift+Super+esc F12 ↩⌤⇥␣⌫⌦←→↓↑↖↘⇞⇟…• ");
    for (char16_t c = u'!'; c <= u'~'; ++c)
        text += QChar(c);
    return text;
}

QSize KeystrokePill::size(const QString &text)
{
    const QFontMetricsF metrics(pillFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(shown(text)))) + 2 * paddingX,
                 int(std::ceil(metrics.height())) + 2 * paddingY);
}

void KeystrokePill::paint(QPainter &painter, const QPoint &topLeft, const QString &text)
{
    const QRectF capsule(topLeft, size(text));
    const double radius = capsule.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(std::lround(0.82 * 255))));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, int(std::lround(0.18 * 255))), 1));
    const QRectF rim = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(rim, rim.height() / 2, rim.height() / 2);
    painter.setFont(pillFont());
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, shown(text));
    painter.restore();
}

QImage KeystrokePill::render(const QString &text, double scale)
{
    const QSize points = size(text);
    QImage image(QSize(int(std::ceil(points.width() * scale)), int(std::ceil(points.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter, QPoint(0, 0), text);
    return image;
}

} // namespace quillo
