// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturableWindow.h"
#include "capture/Capturer.h"
#include "capture/DisplayInfo.h"
#include "overlay/DisplaySnapshot.h"
#include "overlay/OverlayIntent.h"
#include "overlay/OverlayModel.h"
#include "overlay/OverlayOutcome.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillo {

class ApplicationShell;
class CaptureOffer;
class DisplayCatalog;
class OverlaySurface;
class OverlayView;
class Preferences;

// One selection over every display: one overlay surface per display, the model they share, and in the
// background the window list, one still per display and the windows' corner radii. It ends exactly once,
// handing one outcome to onFinish after every surface is gone. The surfaces and the all-in-one bar change
// the selection only through the operations below. Main thread only.
//
// Coordinates: selections, area outcomes and the remembered area are in points from their display's
// top-left corner; window frames and windowAt's point are global points; stills are in their display's
// pixels.
class OverlaySession : public QObject
{
    Q_OBJECT

public:
    using Intent = OverlayIntent;
    using Outcome = OverlayOutcome;
    using SurfaceFactory =
        std::function<std::unique_ptr<OverlaySurface>(const DisplayInfo &, OverlaySession &)>;

    // What a session needs from the application; every pointer must be set and outlive the session.
    // Without makeSurface the session shows nothing (tests drive its operations directly).
    struct Environment
    {
        Capturer *capturer = nullptr;
        Preferences *prefs = nullptr;
        const DisplayCatalog *displays = nullptr;
        // The status item is highlighted while the session is open.
        ApplicationShell *shell = nullptr;
        SurfaceFactory makeSurface;
        // Which intents work in this build (annotating needs the editor); null: every intent.
        const CaptureOffer *offer = nullptr;
    };

    static constexpr int measuredAtLoad = 24;
    static constexpr double defaultCornerRadius = 12;

    OverlaySession(Environment environment, bool freeze, QObject *parent = nullptr);
    ~OverlaySession() override;

    Intent defaultIntent() const { return m_defaultIntent; }
    void setDefaultIntent(Intent intent) { m_defaultIntent = intent; }
    OverlayModel &model() { return m_model; }
    const OverlayModel &model() const { return m_model; }
    bool freeze() const { return m_freeze; }
    bool isFinished() const { return m_finished; }
    // Front to back; empty until the window list has loaded (and when it cannot be loaded).
    const QList<CapturableWindow> &capturable() const { return m_capturable; }
    const QList<DisplayInfo> &displays() const { return m_displays; }

    std::function<void(const Outcome &)> onFinish;
    std::function<void()> onModelChange;

    // Once, after defaultIntent and onFinish are set.
    void start(OverlayModel::Mode mode, bool allInOne);
    void setMode(OverlayModel::Mode mode);
    void refreshViews();
    // The all-in-one bar's typed size; either may be absent.
    void resizeSelection(std::optional<double> width, std::optional<double> height);
    void setAspectPreset(OverlayModel::AspectPreset preset);
    void confirmSelection(std::optional<Intent> intent = std::nullopt);
    void togglePick(const CapturableWindow &window);
    void capturePickedWindows(bool altHeld, std::optional<Intent> intent = std::nullopt);
    std::optional<CapturableWindow> windowAt(const QPointF &globalPoint) const;
    double cornerRadius(const CapturableWindow &window);
    void measureCornerRadii(const QList<CapturableWindow> &windows);
    std::optional<QImage> still(quint32 displayID) const;
    bool intentAvailable(Intent intent) const;
    // The views of the surfaces until the session finishes, in catalogue order; input moves between
    // displays through them.
    QList<OverlayView *> views() const;
    // The view of the display at a global point, if the session shows one there.
    OverlayView *viewAt(QPointF global) const;
    // The display one of this session's surfaces shows.
    std::optional<DisplayInfo> displayInfo(quint32 displayID) const;
    std::optional<DisplayInfo> displayUnderMouse() const;
    void finish(const Outcome &outcome);
    // The surface of the display under the pointer (else the first) takes the keyboard again, after a
    // panel of the session (the all-in-one bar's typed size) had it.
    void takeKeyboard();

    // The rectangle fitted into the display (shrunk, keeping the ratio when there is one, then moved
    // inside) and put on its pixel grid.
    static QRectF fitRect(const DisplayInfo &display, std::optional<double> ratio, const QRectF &rect);

private:
    void loadContent();
    void contentLoaded(const Capturer::Content &content);
    void makeSurfaces();
    // Asks for every display's still at once (in their order); meanwhile runs while the platform reads them.
    void captureStills(const QList<DisplayInfo> &displays, std::function<void()> meanwhile = {});
    QList<DisplayInfo> pointerFirst(QList<DisplayInfo> displays) const;
    void notifyStill(quint32 displayID);
    void measureNext(QList<CapturableWindow> pending);
    void watchScreens();

    Environment m_env;
    Intent m_defaultIntent = Intent::of(Intent::Kind::standard);
    OverlayModel m_model;
    bool m_freeze;
    QList<DisplayInfo> m_displays;
    std::vector<std::pair<quint32, std::unique_ptr<OverlaySurface>>> m_surfaces;
    QHash<quint32, DisplaySnapshot> m_snapshots;
    QList<quint32> m_stillsArrived; // in the order they came
    std::optional<Capturer::Content> m_content;
    QList<CapturableWindow> m_capturable;
    bool m_started = false;
    bool m_starting = false;
    bool m_finished = false;
    QList<QMetaObject::Connection> m_screenWatch;
    QHash<WindowHandle, double> m_cornerRadii;
    QSet<WindowHandle> m_measuring;
};

} // namespace quillo
