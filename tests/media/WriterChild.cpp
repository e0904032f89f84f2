// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Records synthetic frames and a tone in real time into argv[1] until it is killed, printing the movie
// time of every frame it hands over.
#include "media/StreamWriter.h"
#include "media/SyntheticMedia.h"

#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    using namespace quillo;
    using namespace std::chrono_literals;
    if (argc < 2)
        return 2;
    MovieSettings settings;
    settings.size = QSize(640, 360);
    settings.fps = 30;
    settings.systemAudio = true;
    auto writer = StreamWriter::create(QString::fromLocal8Bit(argv[1]), settings);
    if (!writer)
        return 1;
    const HostTime start = HostClock::now();
    HostTime nextAudio = start;
    for (int index = 0;; ++index) {
        const HostTime frameTime = start + index * HostClock::fromSeconds(1.0 / 30);
        while (HostClock::now() < frameTime) {
            if (nextAudio <= HostClock::now()) {
                const double phase = HostClock::seconds(nextAudio - start);
                (*writer)->appendAudio(
                    test::SyntheticMedia::tone(AudioSample::Track::system, nextAudio, 48000, 2, phase));
                nextAudio += 10ms;
            }
            std::this_thread::sleep_for(1ms);
        }
        (*writer)->appendFrame(
            {test::SyntheticMedia::colourBars(settings.size, index, true), frameTime, true});
        std::printf("%.3f\n", HostClock::seconds(frameTime - start));
        std::fflush(stdout);
    }
}
