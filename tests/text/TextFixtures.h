// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small real pictures for the recognizers: text in real fonts, codes made by a real encoder, a drawn face
// that the face model finds.
#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <memory>

namespace quillo::test {

struct PlacedText
{
    QString text;
    QPoint baseline;
};

// Dark text on white, each piece at its baseline; strategy NoAntialias draws as a bitmap font does.
inline QImage renderText(QSize size, const QList<PlacedText> &pieces, const QString &family, int pixelSize,
                         QColor ink = QColor(25, 25, 25), QColor paper = Qt::white,
                         QFont::StyleStrategy strategy = QFont::PreferDefault)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(strategy);
    painter.setFont(font);
    painter.setPen(ink);
    for (const PlacedText &piece : pieces)
        painter.drawText(piece.baseline, piece.text);
    return image;
}

// A screen of the size filled with a diagonal gradient wallpaper, dark blue to pink.
inline QImage gradientScreen(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QLinearGradient wallpaper(QPointF(0, 0), QPointF(size.width(), size.height()));
    wallpaper.setColorAt(0, QColor(43, 52, 121));
    wallpaper.setColorAt(1, QColor(236, 120, 160));
    QPainter(&image).fillRect(image.rect(), wallpaper);
    return image;
}

// A code of a format holding text, its modules scaled up, on a white page at a place.
inline QImage drawCode(QImage page, ZXing::BarcodeFormat format, const QString &payload, QRect place)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    const ZXing::BitMatrix matrix = writer.encode(payload.toStdString(), place.width(), place.height());
    QPainter painter(&page);
    painter.fillRect(place.adjusted(-12, -12, 12, 12), Qt::white);
    const double sx = double(place.width()) / matrix.width();
    const double sy = double(place.height()) / matrix.height();
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y))
                painter.fillRect(QRectF(place.x() + x * sx, place.y() + y * sy, sx, sy), Qt::black);
        }
    }
    return page;
}

inline QImage whitePage(QSize size)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// A cartoon face in a square of side 2 x side at a place: hair, shaded skin, brows, dark eyes, a mouth.
inline void drawFace(QPainter &p, QPointF origin, double side)
{
    p.save();
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double s = side;
    const QRectF f(s * 0.5, s * 0.35, s, s * 1.3);
    p.setBrush(QColor(60, 40, 30));
    p.drawEllipse(f.adjusted(-s * 0.06, -s * 0.12, s * 0.06, -s * 0.5));
    QRadialGradient skin(f.center(), s * 0.7);
    skin.setColorAt(0, QColor(235, 195, 165));
    skin.setColorAt(1, QColor(190, 140, 110));
    p.setBrush(skin);
    p.drawEllipse(f);
    const double ey = f.top() + f.height() * 0.42;
    for (const double ex : {f.left() + f.width() * 0.3, f.left() + f.width() * 0.7}) {
        p.setBrush(QColor(70, 50, 40));
        p.drawRoundedRect(QRectF(ex - s * 0.13, ey - s * 0.16, s * 0.26, s * 0.05), 4, 4);
        QRadialGradient eye(QPointF(ex, ey), s * 0.12);
        eye.setColorAt(0, QColor(40, 30, 30));
        eye.setColorAt(0.5, QColor(120, 80, 70));
        eye.setColorAt(1, QColor(235, 195, 165, 0));
        p.setBrush(eye);
        p.drawEllipse(QPointF(ex, ey), s * 0.14, s * 0.09);
    }
    p.setBrush(QColor(170, 120, 95));
    p.drawEllipse(QPointF(f.center().x(), f.top() + f.height() * 0.62), s * 0.07, s * 0.04);
    p.setBrush(QColor(120, 50, 50));
    p.drawEllipse(QPointF(f.center().x(), f.top() + f.height() * 0.76), s * 0.18, s * 0.045);
    p.restore();
}

// The texts the on-screen toast shows (title, then detail), empty when none is shown.
inline QStringList toastTexts(const ScreenToast &toast)
{
    QStringList texts;
    if (toast.current()) {
        for (const QLabel *label : toast.current()->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts << label->text();
        }
    }
    return texts;
}

inline QAbstractButton *toastButton(const ScreenToast &toast)
{
    return toast.current() ? toast.current()->findChild<QAbstractButton *>() : nullptr;
}

// Settings of text recognition in a private file.
struct TextSettings
{
    QTemporaryDir folder;
    std::unique_ptr<DefaultsStore> store{new DefaultsStore(folder.filePath(QStringLiteral("settings.json")))};
    TextPreferences prefs{*store};
};

} // namespace quillo::test
