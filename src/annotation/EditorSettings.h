// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/AnnotationGeometry.h"
#include "core/BackgroundPresetData.h"
#include "core/PreferenceTypes.h"

#include <QString>

#include <optional>

namespace quillo {

class EditorPreferences;

// The settings an editor document reads, as a plain snapshot. The creation values are read once; the
// editor hands the document a fresh snapshot when autoExpandCanvas or a drawing setting changes.
struct EditorSettings
{
    bool rememberLastTool = true;
    QString lastTool = QStringLiteral("arrow");
    quint32 defaultInk = 0xFF4A1C;
    StrokeSize defaultStroke = StrokeSize::m;
    ArrowStyle defaultArrowStyle = ArrowStyle::standard;
    bool rememberBackgroundPanel = true;
    bool backgroundPanelOpen = false;
    std::optional<BackgroundPresetData> lastBackground;
    bool autoExpandCanvas = true;
    AnnotationGeometry::Settings render;

    static EditorSettings from(const EditorPreferences &preferences);
};

} // namespace quillo
