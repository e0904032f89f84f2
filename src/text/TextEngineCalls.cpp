// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's definitions of the text engines' functions: each calls the module's own (TextEngine.cpp,
// CodeFinder.cpp, built into the module). Questions about engines answer from no engines
// without loading the module while it is not loaded.
#include "text/CodeFinder.h"
#include "text/TextEngine.h"
#include "text/TextEngineFunctions.h"
#include "text/TextEngineModule.h"

#include <QDir>
#include <QDirIterator>

#include <ZXing/BarcodeFormat.h>

namespace quillo {

std::optional<QList<TextObservation>> TextEngine::read(const QImage &image, const Options &options,
                                                       const std::atomic<bool> *stop,
                                                       const std::function<void()> &beside)
{
    // A reading stopped before its first read never loads the module (tens of megabytes of libraries).
    if (stop && *stop)
        return std::nullopt;
    const TextEngineFunctions *module = TextEngineModule::functions();
    return module ? module->read(image, options, stop, beside) : std::nullopt;
}

void TextEngine::prepare(const Options &options, int count)
{
    if (const TextEngineFunctions *module = TextEngineModule::functions())
        module->prepare(options, count);
}

int TextEngine::idleEngines(const Options &options)
{
    return TextEngineModule::loaded() ? TextEngineModule::functions()->idleEngines(options) : 0;
}

int TextEngine::sweep(qint64 now, qint64 idleMs, const QList<Kept> &keep)
{
    return TextEngineModule::loaded() ? TextEngineModule::functions()->sweep(now, idleMs, keep) : 0;
}

int TextEngine::release(const Options &options)
{
    return TextEngineModule::loaded() ? TextEngineModule::functions()->release(options) : 0;
}

int TextEngine::loadedEngines()
{
    return TextEngineModule::loaded() ? TextEngineModule::functions()->loadedEngines() : 0;
}

quint64 TextEngine::regionsOnCallingThread()
{
    return TextEngineModule::loaded() ? TextEngineModule::functions()->regionsOnCallingThread() : 0;
}

QStringList TextEngine::installedLanguages()
{
    // Read from the engine's data folder as the engine lists it (every .traineddata file, in subfolders too,
    // by its path without the extension), so that the settings and the sweeps never load the engines'
    // libraries just to ask. Read once, as the engine did.
    static const QStringList installed = [] {
        const QByteArray prefix = qgetenv("TESSDATA_PREFIX");
        const QDir folder(prefix.isEmpty() ? QStringLiteral(QUILLO_TESSDATA_DIR)
                                           : QString::fromLocal8Bit(prefix));
        const QString suffix = QStringLiteral(".traineddata");
        QStringList codes;
        QDirIterator files(folder.path(), {QLatin1Char('*') + suffix}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = folder.relativeFilePath(files.next());
            codes << relative.left(relative.size() - suffix.size());
        }
        codes.sort();
        return codes;
    }();
    return installed;
}

int TextEngine::parallelism()
{
    const TextEngineFunctions *module = TextEngineModule::functions();
    return module ? module->parallelism() : 1;
}

QList<BarcodeReader::Observation> CodeFinder::find(const QImage &grey, const QRect &window,
                                                   ZXing::BarcodeFormats formats)
{
    const TextEngineFunctions *module = TextEngineModule::functions();
    return module ? module->findCodes(grey, window, formats) : QList<BarcodeReader::Observation>();
}

} // namespace quillo
