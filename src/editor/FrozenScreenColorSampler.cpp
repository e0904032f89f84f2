// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FrozenScreenColorSampler.h"

#include "core/Logging.h"
#include "editor/ScreenColorSamplerSurface.h"
#include "platform/ScreenGrabBackend.h"
#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace quillo {

FrozenScreenColorSampler::FrozenScreenColorSampler(ScreenGrabBackend &grabber, WindowSystem &windowSystem,
                                                   QObject *parent)
    : QObject(parent), m_grabber(grabber), m_windowSystem(windowSystem)
{
}

FrozenScreenColorSampler::~FrozenScreenColorSampler()
{
    closeSurfaces();
}

void FrozenScreenColorSampler::sample(QObject *context, Completion done)
{
    finish(std::nullopt);
    m_context = context;
    m_done = std::move(done);
    const quint64 pick = ++m_pick;
    const QList<QScreen *> screens = QGuiApplication::screens();
    m_pending = int(screens.size());
    QPointer<FrozenScreenColorSampler> self = this;
    for (QScreen *screen : screens) {
        QPointer<QScreen> display = screen;
        m_grabber.grabDisplay(
            screen->name(), std::nullopt, {}, [self, pick, display](const ScreenGrab &grab) {
                if (!self || self->m_pick != pick)
                    return;
                if (grab.ok() && display && !grab.image.isNull()) {
                    const QRect frame = display->geometry();
                    auto *surface =
                        new ScreenColorSamplerSurface(grab.image, double(grab.image.width()) / frame.width(),
                                                      self->m_windowSystem.coverFlags());
                    surface->setGeometry(self->m_windowSystem.coverPlace(frame));
                    QObject::connect(surface, &ScreenColorSamplerSurface::finished, self,
                                     [self](std::optional<quint32> color) { self->finish(color); });
                    self->m_surfaces.append(surface);
                    surface->show();
                    if (QWindow *handle = surface->windowHandle())
                        self->m_windowSystem.coverDisplay(*handle);
                    surface->activateWindow();
                    surface->setFocus(Qt::ActiveWindowFocusReason);
                } else if (!grab.ok()) {
                    qCWarning(lcEditor, "Quillo: the colour pick could not read a display: %s",
                              qPrintable(grab.error->message));
                }
                self->grabbed(pick);
            });
    }
    if (screens.isEmpty())
        finish(std::nullopt);
}

void FrozenScreenColorSampler::grabbed(quint64 pick)
{
    if (pick != m_pick || --m_pending > 0)
        return;
    if (m_surfaces.isEmpty())
        finish(std::nullopt);
}

void FrozenScreenColorSampler::finish(std::optional<quint32> color)
{
    closeSurfaces();
    Completion done = std::exchange(m_done, {});
    const bool alive = !m_context.isNull();
    m_context = nullptr;
    ++m_pick;
    if (done && alive)
        done(color);
}

void FrozenScreenColorSampler::closeSurfaces()
{
    for (const QPointer<ScreenColorSamplerSurface> &surface : std::exchange(m_surfaces, {})) {
        if (surface)
            surface->close();
    }
}

} // namespace quillo
