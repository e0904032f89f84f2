// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TextModule.h"

#include "core/ApplicationShell.h"
#include "core/Preferences.h"
#include "platform/linux/ApertiumEngine.h"
#include "text/OnDeviceTextService.h"

namespace quillo::TextModule {

std::unique_ptr<TextService> make(const Needs &needs)
{
    auto text = std::make_unique<OnDeviceTextService>(OnDeviceTextService::Dependencies{
        needs.prefs.text(), needs.toast, needs.scheduler, needs.windows, std::make_shared<ApertiumEngine>()});
    QObject::connect(text.get(), &OnDeviceTextService::translateRequested, text.get(),
                     [&shell = needs.shell](const QString &found) { shell.openTranslate(found); });
    return text;
}

} // namespace quillo::TextModule
