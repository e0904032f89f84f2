// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ScreenDisplayCatalog.h"

#include "capture/Capturer.h"
#include "capture/ScreenCatalog.h"
#include "platform/WindowListBackend.h"
#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillo {

ScreenDisplayCatalog::ScreenDisplayCatalog(WindowSystem *windowSystem, WindowListBackend *windowList,
                                           const PlatformCapabilities &capabilities, QObject *parent)
    : DisplayCatalog(parent), m_windowSystem(windowSystem), m_windowList(windowList),
      m_capabilities(capabilities)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        emit displaysChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &DisplayCatalog::displaysChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &DisplayCatalog::displaysChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenDisplayCatalog::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &DisplayCatalog::displaysChanged);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &DisplayCatalog::displaysChanged);
}

QList<DisplayInfo> ScreenDisplayCatalog::displays() const
{
    return ScreenCatalog::displays();
}

std::optional<DisplayInfo> ScreenDisplayCatalog::displayUnderPointer() const
{
    const std::optional<QPointF> position = pointer();
    const QList<DisplayInfo> all = displays();
    if (!position && m_windowSystem) {
        if (const std::optional<QString> active = m_windowSystem->activeDisplay()) {
            for (const DisplayInfo &display : all) {
                if (display.name == *active)
                    return display;
            }
        }
    }
    return displayFor(all, position, position ? std::nullopt : activeWindowFrame());
}

std::optional<QPointF> ScreenDisplayCatalog::pointer() const
{
    if (!m_capabilities.pointerPosition || !m_windowSystem)
        return std::nullopt;
    return m_windowSystem->pointerPosition();
}

std::optional<QRectF> ScreenDisplayCatalog::activeWindowFrame() const
{
    if (!m_capabilities.windowList || !m_windowList || !m_windowList->available())
        return std::nullopt;
    const std::optional<WindowRecord> front = Capturer::frontmostWindow(m_windowList->windows());
    return front ? std::optional(front->frame) : std::nullopt;
}

} // namespace quillo
