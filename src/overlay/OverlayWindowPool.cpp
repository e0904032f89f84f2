// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayWindowPool.h"

#include "overlay/OverlayWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace quillo {

namespace {

bool sameDisplay(const DisplayInfo &a, const DisplayInfo &b)
{
    return a == b && a.screen == b.screen;
}

// What a session holds: the window, handed back to its pool when the session lets go.
class LeasedOverlay final : public OverlaySurface
{
public:
    LeasedOverlay(std::unique_ptr<OverlayWindow> window, QPointer<OverlayWindowPool> pool)
        : m_window(std::move(window)), m_pool(std::move(pool))
    {
    }
    ~LeasedOverlay() override
    {
        m_window->detach();
        if (m_pool)
            m_pool->giveBack(std::move(m_window));
    }

    void orderFront() override { m_window->orderFront(); }
    void makeKey() override { m_window->makeKey(); }
    void prepare() override { m_window->prepare(); }
    void fadeIn() override { m_window->fadeIn(); }
    void refresh() override { m_window->refresh(); }
    void stillChanged() override { m_window->stillChanged(); }
    void resetForModeChange() override { m_window->resetForModeChange(); }
    void rebuildHint() override { m_window->rebuildHint(); }
    void cornerRadiusMeasured(WindowHandle window) override { m_window->cornerRadiusMeasured(window); }
    void close() override { m_window->close(); }
    OverlayView *view() const override { return m_window->overlayView(); }

private:
    std::unique_ptr<OverlayWindow> m_window;
    QPointer<OverlayWindowPool> m_pool;
};

} // namespace

OverlayWindowPool::OverlayWindowPool(Preferences &prefs, TouchInput &touch, ScreenGrabBackend *grabber,
                                     WindowSystem &windowSystem)
    : m_prefs(prefs), m_touch(touch), m_grabber(grabber), m_windowSystem(windowSystem)
{
    // Kept windows are sized and placed for the screens as they were.
    const auto drop = [this] { m_ready.clear(); };
    connect(qApp, &QGuiApplication::screenAdded, this, drop);
    connect(qApp, &QGuiApplication::screenRemoved, this, drop);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, drop);
    for (QScreen *screen : QGuiApplication::screens())
        connect(screen, &QScreen::geometryChanged, this, drop);
}

OverlayWindowPool::~OverlayWindowPool() = default;

std::unique_ptr<OverlaySurface> OverlayWindowPool::lease(const DisplayInfo &display, OverlaySession &session,
                                                         bool translucent)
{
    std::unique_ptr<OverlayWindow> window = take(display, translucent);
    if (!window)
        window = std::make_unique<OverlayWindow>(display, m_prefs, m_touch, translucent, m_grabber,
                                                 m_windowSystem);
    window->attach(session);
    return std::make_unique<LeasedOverlay>(std::move(window), QPointer(this));
}

void OverlayWindowPool::prepare(const QList<DisplayInfo> &displays, bool translucent)
{
    for (const DisplayInfo &display : displays) {
        if (holds(display, translucent))
            continue;
        auto window = std::make_unique<OverlayWindow>(display, m_prefs, m_touch, translucent, m_grabber,
                                                      m_windowSystem);
        window->warmUp();
        m_ready.push_back(std::move(window));
    }
}

void OverlayWindowPool::giveBack(std::unique_ptr<OverlayWindow> window)
{
    if (!holds(window->display(), window->isTranslucentOverlay()))
        m_ready.push_back(std::move(window));
}

std::unique_ptr<OverlayWindow> OverlayWindowPool::take(const DisplayInfo &display, bool translucent)
{
    for (auto it = m_ready.begin(); it != m_ready.end(); ++it) {
        if (sameDisplay((*it)->display(), display) && (*it)->isTranslucentOverlay() == translucent) {
            std::unique_ptr<OverlayWindow> window = std::move(*it);
            m_ready.erase(it);
            return window;
        }
    }
    return nullptr;
}

bool OverlayWindowPool::holds(const DisplayInfo &display, bool translucent) const
{
    return std::any_of(m_ready.begin(), m_ready.end(), [&](const std::unique_ptr<OverlayWindow> &window) {
        return sameDisplay(window->display(), display) && window->isTranslucentOverlay() == translucent;
    });
}

} // namespace quillo
