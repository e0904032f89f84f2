// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/HUDWindow.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <functional>

namespace quillo {

class KeystrokeHUDView;
class OverlayCompositor;
class WindowSystem;

// The keystroke pill of a recording: a panel along the bottom of the recorded area that the user sees, and
// the same pill handed to the compositor for the movie. Typed characters that follow each other within
// 1.2 s gather into one run of at most 24 characters (older ones give way to "…"); a combination replaces
// the run. The pill shows for a second after the last key. Main thread only.
class KeystrokeHUD : public QObject
{
    Q_OBJECT

public:
    static constexpr double runSeconds = 1.2;
    static constexpr int longestRun = 24;
    static constexpr int visibleMilliseconds = 1000;
    static constexpr int panelHeight = 100;

    // region: the recorded area in global points; scale: its pixels a point. windowSystem null: no panel
    // (the movie still shows the pill). clock: host-clock seconds.
    KeystrokeHUD(OverlayCompositor &compositor, const QRectF &region, double scale,
                 WindowSystem *windowSystem, std::function<double()> clock, QObject *parent = nullptr);
    ~KeystrokeHUD() override;

    QString text() const { return m_text; }
    bool isVisible() const { return m_visible; }
    HUDWindow *panel() const { return m_window; }

    void type(const QString &text, bool typed);
    void show(double now);
    void hideNow();
    void close();

signals:
    void textChanged();
    void visibleChanged();

private:
    void prepareFonts();
    void setVisible(bool visible);
    void updatePanel();

    OverlayCompositor &m_compositor;
    QRectF m_region;
    double m_scale;
    std::function<double()> m_clock;
    QPointer<HUDWindow> m_window;
    KeystrokeHUDView *m_view = nullptr;
    QString m_text;
    bool m_visible = false;
    double m_lastTyped = 0;
    QTimer m_fade;
};

} // namespace quillo
