// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Logging.h"

#include <QByteArray>

#include <cstddef>

namespace quillo {

// What the digest module (libcrypto's SHA-256) offers the program: the module's entry answers one table of
// these. libcrypto is mapped only once a file is first hashed (an upload), not by every idle agent, which it
// cost about 1.4 MB of resident pages. A module from another build is refused by its version and size.
struct DigestFunctions
{
    static constexpr int currentVersion = 1;
    static constexpr const char *fileName = "libquillo_digest.so";
    static constexpr const char *entry = "quillo_digest_functions";
    static constexpr auto logCategory = &lcServices;
    static constexpr const char *unavailableWithout = "Quillo cannot hash files to upload:";

    int version = currentVersion;
    int size = sizeof(DigestFunctions);
    // A SHA-256 under way: begun (nullptr when libcrypto refuses), fed, finished into digest (false when
    // libcrypto fails), and freed whatever happened.
    void *(*begin)() = nullptr;
    bool (*update)(void *state, const char *bytes, std::size_t count) = nullptr;
    bool (*finish)(void *state, QByteArray *digest) = nullptr;
    void (*free)(void *state) = nullptr;
};

} // namespace quillo
