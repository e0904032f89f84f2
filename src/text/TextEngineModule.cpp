// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextEngineModule.h"

#include "core/Logging.h"
#include "core/ModuleLibrary.h"
#include "text/TextEngineFunctions.h"

#include <atomic>

namespace quillo {

namespace {

std::atomic<bool> moduleLoaded{false};

const TextEngineFunctions *load()
{
    QString error;
    const auto entry = reinterpret_cast<TextEngineEntry>(
        ModuleLibrary::resolve(TextEngineFunctions::fileName, TextEngineFunctions::entry, &error));
    const TextEngineFunctions *functions = entry ? entry() : nullptr;
    if (functions && (functions->version != TextEngineFunctions::currentVersion ||
                      functions->size != int(sizeof(TextEngineFunctions)))) {
        error =
            QStringLiteral("%1 is from another build").arg(QString::fromUtf8(TextEngineFunctions::fileName));
        functions = nullptr;
    }
    if (!functions) {
        qCWarning(lcText).noquote() << "Quillo cannot read text, faces or codes:" << error;
        return nullptr;
    }
    moduleLoaded = true;
    return functions;
}

} // namespace

const TextEngineFunctions *TextEngineModule::functions()
{
    static const TextEngineFunctions *const loadedFunctions = load();
    return loadedFunctions;
}

bool TextEngineModule::loaded()
{
    return moduleLoaded;
}

} // namespace quillo
