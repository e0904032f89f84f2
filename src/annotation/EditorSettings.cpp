// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/EditorSettings.h"

#include "core/EditorPreferences.h"

namespace quillo {

EditorSettings EditorSettings::from(const EditorPreferences &preferences)
{
    EditorSettings settings;
    settings.rememberLastTool = preferences.rememberLastTool();
    settings.lastTool = preferences.lastTool();
    settings.defaultInk = preferences.defaultInk();
    settings.defaultStroke = preferences.defaultStroke();
    settings.defaultArrowStyle = preferences.defaultArrowStyle();
    settings.rememberBackgroundPanel = preferences.rememberBackgroundPanel();
    settings.backgroundPanelOpen = preferences.backgroundPanelOpen();
    settings.lastBackground = preferences.lastBackground();
    settings.autoExpandCanvas = preferences.autoExpandCanvas();
    settings.render.arrowInverse = preferences.arrowInverse();
    settings.render.smoothPencil = preferences.smoothPencil();
    settings.render.objectShadow = preferences.objectShadow();
    return settings;
}

} // namespace quillo
