// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPreferences.h"
#include "core/CapturePreferences.h"
#include "core/EditorPreferences.h"
#include "core/GeneralPreferences.h"
#include "core/HistoryPreferences.h"
#include "core/OverlayPreferences.h"
#include "core/QuickAccessPreferences.h"
#include "core/RecordingPreferences.h"
#include "core/TextPreferences.h"

#include <QList>
#include <QObject>
#include <QStringView>

namespace quillo {

class DefaultsStore;

// Every user setting and a few remembered working states, one group per subsystem; each setting's key, type
// and default are in PreferenceTable.h. The store is read once, at construction. A subsystem takes its own
// group (CapturePreferences &), not the whole. Main thread only.
class Preferences : public QObject
{
    Q_OBJECT

public:
    using ShutterSound = quillo::ShutterSound;
    using WallpaperMode = quillo::WallpaperMode;
    using WindowBackground = quillo::WindowBackground;
    using QAPosition = quillo::QAPosition;
    using QAAction = quillo::QAAction;
    using QAInterval = quillo::QAInterval;
    using QASaveBehavior = quillo::QASaveBehavior;
    using FileFormat = quillo::FileFormat;
    using ColorProfile = quillo::ColorProfile;
    using AutoBackground = quillo::AutoBackground;
    using TimerInterval = quillo::TimerInterval;
    using Crosshair = quillo::Crosshair;
    using TouchControls = quillo::TouchControls;
    using FullscreenMode = quillo::FullscreenMode;
    using StrokeSize = quillo::StrokeSize;
    using ArrowStyle = quillo::ArrowStyle;
    using ClipboardMode = quillo::ClipboardMode;
    using CaptureMode = quillo::CaptureMode;
    using RecordingFormat = quillo::RecordingFormat;
    using FilingRule = quillo::FilingRule;
    using StoredArea = quillo::StoredArea;

    // One row of the table: the group object holding the property, its name and its key.
    struct Setting
    {
        QObject *group;
        const char *property;
        QStringView key;
    };

    explicit Preferences(DefaultsStore &store, QObject *parent = nullptr);

    GeneralPreferences &general() { return m_general; }
    const GeneralPreferences &general() const { return m_general; }
    CapturePreferences &capture() { return m_capture; }
    const CapturePreferences &capture() const { return m_capture; }
    BackgroundPreferences &backgrounds() { return m_backgrounds; }
    const BackgroundPreferences &backgrounds() const { return m_backgrounds; }
    QuickAccessPreferences &quickAccess() { return m_quickAccess; }
    const QuickAccessPreferences &quickAccess() const { return m_quickAccess; }
    OverlayPreferences &overlay() { return m_overlay; }
    const OverlayPreferences &overlay() const { return m_overlay; }
    EditorPreferences &editor() { return m_editor; }
    const EditorPreferences &editor() const { return m_editor; }
    TextPreferences &text() { return m_text; }
    const TextPreferences &text() const { return m_text; }
    RecordingPreferences &recording() { return m_recording; }
    const RecordingPreferences &recording() const { return m_recording; }
    HistoryPreferences &history() { return m_history; }
    const HistoryPreferences &history() const { return m_history; }

    // Every setting of the table, in its order.
    QList<Setting> settings();

private:
    GeneralPreferences m_general;
    CapturePreferences m_capture;
    BackgroundPreferences m_backgrounds;
    QuickAccessPreferences m_quickAccess;
    OverlayPreferences m_overlay;
    EditorPreferences m_editor;
    TextPreferences m_text;
    RecordingPreferences m_recording;
    HistoryPreferences m_history;
};

} // namespace quillo
