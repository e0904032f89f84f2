// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieFixture.h"

#include "media/StreamWriter.h"

#include <cstdlib>
#include <thread>

namespace quillo::test {

bool MovieFixture::write(const QString &path, QSize size, int rate, int count,
                         const std::function<QImage(int)> &draw)
{
    using namespace std::chrono_literals;
    MovieSettings settings;
    settings.size = size;
    settings.fps = rate;
    // Close to the drawn frames: the tests read colours and levels back from these movies.
    settings.crf = 4;
    auto writer = StreamWriter::create(path, settings);
    if (!writer)
        return false;
    const HostTime base = HostClock::now() + 10000s;
    for (int i = 0; i < count; ++i) {
        while (!(*writer)->isReadyForFrame())
            std::this_thread::sleep_for(1ms);
        (*writer)->appendFrame({draw(i), base + HostClock::fromSeconds(double(i) / rate), true});
    }
    auto future = (*writer)->finish(base + HostClock::fromSeconds(double(count) / rate));
    future.waitForFinished();
    return bool(future.result());
}

QImage MovieFixture::greyFrame(QSize size, int index)
{
    QImage image(size, QImage::Format_RGB32);
    const int grey = greyOf(index);
    image.fill(QColor(grey, grey, grey));
    return image;
}

int MovieFixture::indexOf(const QImage &image)
{
    const int grey = qGray(image.pixel(image.width() / 2, image.height() / 2));
    int best = 0;
    for (int i = 1; i < 30; ++i)
        if (std::abs(greyOf(i) - grey) < std::abs(greyOf(best) - grey))
            best = i;
    return best;
}

} // namespace quillo::test
