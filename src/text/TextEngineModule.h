// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

struct TextEngineFunctions;

// The program's side of the text engines' module: TextEngine and CodeFinder are defined in the module and
// reach it through here, so an idle agent maps none of Tesseract, Leptonica or ZXing until the first read
// or code search. Thread-safe.
class TextEngineModule
{
public:
    TextEngineModule() = delete;

    // The module's functions, loaded on the first call; nullptr when the module is missing or from another
    // build (said once in the log, with the reason): reads then answer nothing, as with no engine installed.
    static const TextEngineFunctions *functions();
    // Whether the module is loaded, without loading it.
    static bool loaded();
    // Gives the pages of the module's code, and of the engines' libraries it brought in, back to the system
    // while no engine is loaded: an agent that read once keeps none of them resident. They are read again
    // from their files on the next read.
    static void pageOutUnused();
    // Why the module could not be loaded, for the user ("libquillo_text_engines.so could not be loaded:
    // ..."); empty while it is loaded or was never asked for.
    static QString loadError();
};

} // namespace quillo
