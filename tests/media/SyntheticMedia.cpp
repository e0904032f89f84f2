// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SyntheticMedia.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillo::test {

const std::vector<QColor> &SyntheticMedia::barColours()
{
    static const std::vector<QColor> colours{{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                             {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    return colours;
}

QImage SyntheticMedia::colourBars(QSize size, int index, bool moving)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const auto &colours = barColours();
    const int count = int(colours.size());
    for (int i = 0; i < count; ++i) {
        const int x0 = size.width() * i / count;
        const int x1 = size.width() * (i + 1) / count;
        painter.fillRect(x0, 0, x1 - x0, size.height(), colours[i]);
    }
    if (moving)
        painter.fillRect((index * 8) % std::max(1, size.width() / 2), 0, 16, std::max(2, size.height() / 8),
                         Qt::white);
    return image;
}

QImage SyntheticMedia::flat(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

int SyntheticMedia::barError(const QImage &image, int bar)
{
    const int count = int(barColours().size());
    const int x = image.width() * (2 * bar + 1) / (2 * count);
    const QColor expected = barColours()[bar];
    const QColor got = image.pixelColor(x, image.height() * 3 / 4);
    return std::max({std::abs(got.red() - expected.red()), std::abs(got.green() - expected.green()),
                     std::abs(got.blue() - expected.blue())});
}

int SyntheticMedia::maxBarError(const QImage &image)
{
    int worst = 0;
    for (int bar = 0; bar < int(barColours().size()); ++bar)
        worst = std::max(worst, barError(image, bar));
    return worst;
}

AudioSample SyntheticMedia::tone(AudioSample::Track track, HostTime time, int rate, int channels,
                                 double phaseSeconds)
{
    AudioSample samples;
    samples.track = track;
    samples.hostTime = time;
    samples.sampleRate = rate;
    samples.channels = channels;
    const int frames = rate / 100;
    samples.interleaved.resize(std::size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double t = phaseSeconds + double(i) / rate;
        const float value = float(0.3 * std::sin(2 * M_PI * 440 * t));
        for (int c = 0; c < channels; ++c)
            samples.interleaved[std::size_t(i) * channels + c] = value;
    }
    return samples;
}

} // namespace quillo::test
