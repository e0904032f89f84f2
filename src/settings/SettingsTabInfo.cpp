// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsTabInfo.h"

#include <QCoreApplication>

namespace quillo {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("SettingsTab", text);
}
} // namespace

SettingsTabInfo SettingsTabInfo::of(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "General")), QStringLiteral("gearshape.fill"),
                0x8E8E93};
    case SettingsTab::wallpaper:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Wallpaper")),
                QStringLiteral("circle.lefthalf.filled"), 0x5AC8FA};
    case SettingsTab::shortcuts:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Shortcuts")), QStringLiteral("keyboard"),
                0xAF52DE};
    case SettingsTab::quickAccess:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Quick Access")),
                QStringLiteral("rectangle.stack.fill"), 0xFF9F0A};
    case SettingsTab::screenshots:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Screenshots")), QStringLiteral("viewfinder"),
                0x34C759};
    case SettingsTab::annotate:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Annotate")), QStringLiteral("pencil.tip"),
                0xFF3B5C};
    case SettingsTab::recording:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Recording")), QStringLiteral("record.circle"),
                0xFF453A};
    case SettingsTab::cloud:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Cloud")), QStringLiteral("icloud.fill"),
                0x0A84FF};
    case SettingsTab::claude:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Claude")), QStringLiteral("sparkles"), 0xD97757};
    case SettingsTab::advanced:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "Advanced")), QStringLiteral("ellipsis"),
                0x636366};
    case SettingsTab::about:
        return {translated(QT_TRANSLATE_NOOP("SettingsTab", "About")), QStringLiteral("info"), 0x7C3AED};
    }
    return {};
}

} // namespace quillo
