// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"
#include "overlay/OverlayIntent.h"
#include "overlay/OverlayModel.h"
#include "overlay/OverlaySession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quillo {

class OverlayPreferences;

// What the all-in-one bar shows and does: the highlighted mode, the armed tool, the typed size, the aspect
// lock and preset. It follows the session's model (syncFromModel) and acts on the session; with the session
// gone the actions still change the tiles and call back, but touch no session. Setters announce only a
// change. Outlives sessions. Main thread only.
class AllInOneState : public QObject
{
    Q_OBJECT

public:
    using Intent = OverlayIntent;
    using AspectPreset = OverlayModel::AspectPreset;

    explicit AllInOneState(OverlayPreferences &prefs, QObject *parent = nullptr);

    // A typed side in points: the whole text one C-locale decimal number (a sign, "inf" and a number too
    // large for a double, which is infinite, included), no spaces or separators; none for anything else and
    // for NaN. Resizing clamps what is read to the display.
    static std::optional<double> parseSize(const QString &text);

    OverlaySession *session() const { return m_session; }
    void setSession(OverlaySession *session) { m_session = session; }
    std::function<void(CaptureMode)> onMode;
    std::function<void(Intent)> onTool;
    // Whether a tool can be used in this build, as the session's intents say (a recording needs the
    // recorder); every tool without a session.
    bool toolAvailable(Intent tool) const;
    // Whether the mode can be chosen: window mode only where the session's windows can be picked.
    bool modeAvailable(CaptureMode mode) const;

    Intent armed() const { return m_armed; }
    void setArmed(Intent armed);
    CaptureMode mode() const { return m_mode; }
    void setMode(CaptureMode mode);
    const QString &width() const { return m_width; }
    void setWidth(const QString &width);
    const QString &height() const { return m_height; }
    void setHeight(const QString &height);
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    AspectPreset preset() const { return m_preset; }

    // Reads mode, size, lock and preset from the session's model.
    void syncFromModel();
    // Resizes the session's selection to the typed size.
    void applySize();
    // Typing is done: the keyboard goes back to the session's overlay.
    void returnKeyboard();
    // An unavailable mode is not chosen.
    void chooseMode(CaptureMode mode);
    void chooseTool(Intent intent);
    void toggleLock();
    // Also remembers the preset's text as the last one, changed or not.
    void setPreset(AspectPreset preset);
    // Esc: the session ends cancelled.
    void cancel();

signals:
    void armedChanged();
    void modeChanged();
    void widthChanged();
    void heightChanged();
    void lockedChanged();
    void presetChanged();

private:
    void assignPreset(AspectPreset preset);

    OverlayPreferences &m_prefs;
    QPointer<OverlaySession> m_session;
    Intent m_armed = Intent::of(Intent::Kind::standard);
    CaptureMode m_mode = CaptureMode::area;
    QString m_width;
    QString m_height;
    bool m_locked = false;
    AspectPreset m_preset = AspectPreset::free;
};

} // namespace quillo
