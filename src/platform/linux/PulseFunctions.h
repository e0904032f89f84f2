// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Logging.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace quillo {

// What the sound module (PulseAudio's simple client) offers the program: the module's entry answers one
// table of these. libpulse, and the sound file codecs it brings along, are mapped only once a recording
// with sound starts or a movie's sound plays, not by every idle agent (about 1 MB of resident pages). A
// module from another build is refused by its version and size.
struct PulseFunctions
{
    static constexpr int currentVersion = 1;
    static constexpr const char *fileName = "libquillo_pulse.so";
    static constexpr const char *entry = "quillo_pulse_functions";
    static constexpr auto logCategory = &lcPlatform;
    static constexpr const char *unavailableWithout = "Quillo cannot record or play sound:";

    int version = currentVersion;
    int size = sizeof(PulseFunctions);
    // libpulse-simple's functions of the same names.
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_read) simpleRead = nullptr;
    decltype(&pa_simple_write) simpleWrite = nullptr;
    decltype(&pa_simple_flush) simpleFlush = nullptr;
    decltype(&pa_simple_get_latency) simpleLatency = nullptr;
    decltype(&pa_simple_free) simpleFree = nullptr;
    decltype(&pa_strerror) errorText = nullptr;
};

} // namespace quillo
