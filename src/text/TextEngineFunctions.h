// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Logging.h"
#include "text/BarcodeReader.h"
#include "text/TextEngine.h"

namespace quillo {

// What the text engines' module (Tesseract, ZXing) offers the program: the module's
// entry answers one table of these. A module from another build is refused by its version and size.
struct TextEngineFunctions
{
    static constexpr int currentVersion = 6;
    static constexpr const char *fileName = "libquillo_text_engines.so";
    static constexpr const char *entry = "quillo_text_engine_functions";
    static constexpr auto logCategory = &lcText;
    static constexpr const char *unavailableWithout = "Quillo cannot read text or codes:";

    int version = currentVersion;
    int size = sizeof(TextEngineFunctions);
    std::optional<QList<TextObservation>> (*read)(const QImage &, const TextEngine::Options &,
                                                  const std::atomic<bool> *,
                                                  const std::function<void()> &) = nullptr;
    void (*prepare)(const TextEngine::Options &, int) = nullptr;
    int (*idleEngines)(const TextEngine::Options &) = nullptr;
    int (*sweep)(qint64, qint64, const QList<TextEngine::Kept> &) = nullptr;
    int (*release)(const TextEngine::Options &) = nullptr;
    int (*loadedEngines)() = nullptr;
    QStringList (*installedLanguages)() = nullptr; // the engine's own list, which the program's must equal
    int (*parallelism)() = nullptr;
    quint64 (*regionsOnCallingThread)() = nullptr;
    QList<BarcodeReader::Observation> (*findCodes)(const QImage &grey, const QRect &window,
                                                   ZXing::BarcodeFormats formats) = nullptr;
};

using TextEngineEntry = const TextEngineFunctions *(*)();

} // namespace quillo
