// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturableWindow.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace quillo {

// The observable state of one selection session: mode, area selection, aspect settings, hovered and picked
// windows, and whether windows can be picked at all (not where the platform lists no windows: the mode then
// stays area). The session's views, hint strip, action bar and the all-in-one bar read it. Setters announce a
// change only for a new value, except hoveredWindow and pickedWindows, which announce every assignment.
// Main thread only.
class OverlayModel : public QObject
{
    Q_OBJECT

public:
    enum class Mode { area, window };

    enum class AspectPreset { free, square, fourThree, sixteenNine, custom };

    // rect: points from the top-left corner of the display with displayID, y down.
    struct Selection
    {
        quint32 displayID = 0;
        QRectF rect;

        // Exact, edge by edge (QRectF's own == is fuzzy).
        friend bool operator==(const Selection &a, const Selection &b);
    };

    explicit OverlayModel(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Window mode is refused while window picking is off.
    void setMode(Mode mode);
    bool windowPicking() const { return m_windowPicking; }
    // Turning it off leaves window mode for area mode.
    void setWindowPicking(bool on);
    const std::optional<Selection> &selection() const { return m_selection; }
    void setSelection(const std::optional<Selection> &selection);
    bool interacting() const { return m_interacting; }
    void setInteracting(bool interacting);
    bool aspectLocked() const { return m_aspectLocked; }
    void setAspectLocked(bool locked);
    AspectPreset aspectPreset() const { return m_aspectPreset; }
    void setAspectPreset(AspectPreset preset);
    double customRatio() const { return m_customRatio; }
    void setCustomRatio(double ratio);
    const std::optional<CapturableWindow> &hoveredWindow() const { return m_hoveredWindow; }
    void setHoveredWindow(const std::optional<CapturableWindow> &window);
    const QList<CapturableWindow> &pickedWindows() const { return m_pickedWindows; }
    void setPickedWindows(const QList<CapturableWindow> &windows);
    bool allInOne() const { return m_allInOne; }
    void setAllInOne(bool allInOne);

    // The width / height ratio the selection must keep, none when it is free.
    std::optional<double> effectiveRatio() const;

    // The preset's own text ("Free", "1:1", "4:3", "16:9", "Custom…"), and the preset of exactly one of
    // those texts.
    static QString aspectPresetText(AspectPreset preset);
    static std::optional<AspectPreset> aspectPresetFromText(const QString &text);
    static constexpr AspectPreset allAspectPresets[] = {AspectPreset::free, AspectPreset::square,
                                                        AspectPreset::fourThree, AspectPreset::sixteenNine,
                                                        AspectPreset::custom};

signals:
    void modeChanged();
    void windowPickingChanged();
    void selectionChanged();
    void interactingChanged();
    void aspectLockedChanged();
    void aspectPresetChanged();
    void customRatioChanged();
    void hoveredWindowChanged();
    void pickedWindowsChanged();
    void allInOneChanged();

private:
    Mode m_mode = Mode::area;
    bool m_windowPicking = true;
    std::optional<Selection> m_selection;
    bool m_interacting = false;
    bool m_aspectLocked = false;
    AspectPreset m_aspectPreset = AspectPreset::free;
    double m_customRatio = 1.0;
    std::optional<CapturableWindow> m_hoveredWindow;
    QList<CapturableWindow> m_pickedWindows;
    bool m_allInOne = false;
};

} // namespace quillo
