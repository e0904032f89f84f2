// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The video editor's toolbar as a user reads it: its buttons found by their titles on the screen.
#include "app/ScreenText.h"
#include "text/TextRecognizer.h"

#include <QPainter>

namespace quillo::test {

// The text the recogniser reads in a picture, on one line.
inline QString readText(const QImage &image)
{
    const std::optional<TextRecognizer::Result> read = TextRecognizer::recognizeOnCallingThread(image);
    return read ? read->text.simplified() : QString();
}

// Small interface text, enlarged so that the recogniser reads it.
inline QImage enlarged(const QImage &image)
{
    return image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The toolbar's buttons as a user sees them: runs of columns that show something other than the band's
// own colour, apart from one another by a few columns of it.
inline QList<QRect> toolbarButtons(const QRect &toolbar)
{
    const QImage shot = screenPixels(toolbar);
    const QRgb band = shot.pixel(2, 3);
    const auto inked = [&](int x) {
        for (int y = 6; y < shot.height() - 6; ++y) {
            const QRgb pixel = shot.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(band)) + std::abs(qGreen(pixel) - qGreen(band)) +
                    std::abs(qBlue(pixel) - qBlue(band)) >
                24)
                return true;
        }
        return false;
    };
    QList<QRect> buttons;
    int first = -1;
    int blank = 0;
    for (int x = 0; x <= shot.width(); ++x) {
        if (x < shot.width() && inked(x)) {
            if (first < 0)
                first = x;
            blank = 0;
        } else if (first >= 0 && ++blank >= 3) {
            buttons.append(
                QRect(toolbar.left() + first, toolbar.top(), x - blank + 1 - first, toolbar.height()));
            first = -1;
        }
    }
    return buttons;
}

// The text on a small piece of the screen, enlarged for the recogniser.
inline QString readButton(const QRect &button)
{
    // The middle of the button, its fill all round the title; light text on a filled button reads as
    // dark text on light once inverted; a margin of the fill helps the recogniser.
    if (button.width() < 4)
        return {}; // a separator line
    QImage piece =
        enlarged(screenPixels(button.adjusted(0, 12, 0, -12))).convertToFormat(QImage::Format_Grayscale8);
    if (qGray(piece.pixel(3, 3)) < 150)
        piece.invertPixels();
    QImage framed(piece.size() + QSize(60, 60), QImage::Format_Grayscale8);
    framed.fill(piece.pixel(3, 3));
    QPainter(&framed).drawImage(30, 30, piece);
    return readText(framed);
}

// Clicks the toolbar button with the title given.
inline bool clickToolbarButton(const QRect &window, const QString &title)
{
    const QRect toolbar(window.left(), window.top(), window.width(), 48);
    QStringList read;
    std::optional<QPoint> at;
    waitUntil(
        [&] {
            read.clear();
            for (const QRect &button : toolbarButtons(toolbar)) {
                read << readButton(button);
                if (read.last().remove(u' ').contains(QString(title).remove(u' '), Qt::CaseInsensitive))
                    at = button.center();
            }
            return at.has_value();
        },
        15000);
    if (!at) {
        ADD_FAILURE() << "no " << title.toStdString() << " among " << read.join(u'|').toStdString();
        return false;
    }
    clickAt(*at);
    return true;
}

} // namespace quillo::test
