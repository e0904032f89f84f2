// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenColorSampler.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace quillo {

class ScreenColorSamplerSurface;
class ScreenGrabBackend;
class WindowSystem;

// The screen eyedropper: every display is grabbed once and shown frozen under a crosshair with the loupe, so
// that the pick sees exactly what was on the screen when it started (menus and tooltips included). A click
// picks, Escape or another button cancels; a display that cannot be grabbed is left out, and with none the
// pick ends cancelled.
class FrozenScreenColorSampler : public QObject, public ScreenColorSampler
{
    Q_OBJECT
public:
    // windowSystem covers each display with its frozen surface; both must outlive the sampler.
    FrozenScreenColorSampler(ScreenGrabBackend &grabber, WindowSystem &windowSystem,
                             QObject *parent = nullptr);
    ~FrozenScreenColorSampler() override;

    void sample(QObject *context, Completion done) override;

    const QList<QPointer<ScreenColorSamplerSurface>> &surfaces() const { return m_surfaces; }

private:
    void grabbed(quint64 pick);
    void finish(std::optional<quint32> color);
    void closeSurfaces();

    ScreenGrabBackend &m_grabber;
    WindowSystem &m_windowSystem;
    QPointer<QObject> m_context;
    Completion m_done;
    quint64 m_pick = 0;
    int m_pending = 0;
    QList<QPointer<ScreenColorSamplerSurface>> m_surfaces;
};

} // namespace quillo
