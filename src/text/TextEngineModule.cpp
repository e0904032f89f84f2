// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextEngineModule.h"

#include "core/Logging.h"
#include "platform/ModuleLibrary.h"
#include "text/TextEngineFunctions.h"

#include <atomic>

namespace quillo {

namespace {

std::atomic<bool> moduleLoaded{false};
// Written once, before moduleFailed is set (release), read only after it is seen set (acquire).
QString moduleError;
std::atomic<bool> moduleFailed{false};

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
        moduleError = error;
        moduleFailed.store(true, std::memory_order_release);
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

QString TextEngineModule::loadError()
{
    return moduleFailed.load(std::memory_order_acquire) ? moduleError : QString();
}

} // namespace quillo
