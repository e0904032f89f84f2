// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/Capturer.h"
#include "capture/FakeScreenBackends.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "overlay/OverlaySession.h"
#include "overlay/OverlaySurface.h"
#include "platform/UnavailableWindowList.h"
#include "support/FakeApplicationShell.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakeWindowSystem.h"
#include "ui/TouchInput.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace quillo::test {

// A display of width x height points at scale, its top-left corner at x (displays side by side).
inline DisplayInfo testDisplay(quint32 id, double x, double width, double height, double scale = 1)
{
    DisplayInfo info;
    info.id = id;
    info.frame = QRectF(x, 0, width, height);
    info.scale = scale;
    info.name = QStringLiteral("D%1").arg(id);
    return info;
}

// Writes what the session asks of one display's surface into a shared log ("close 1").
class LoggingSurface final : public OverlaySurface
{
public:
    LoggingSurface(quint32 id, QStringList &log) : m_id(id), m_log(log) {}

    void orderFront() override { note("orderFront"); }
    void makeKey() override { note("makeKey"); }
    void prepare() override { note("prepare"); }
    void fadeIn() override { note("fadeIn"); }
    void refresh() override { note("refresh"); }
    void stillChanged() override { note("still"); }
    void resetForModeChange() override { note("reset"); }
    void rebuildHint() override { note("hint"); }
    void cornerRadiusMeasured(WindowHandle window) override
    {
        note(QStringLiteral("radius%1").arg(window.value()));
    }
    void close() override { note("close"); }

private:
    void note(const QString &what) { m_log << QStringLiteral("%1 %2").arg(what).arg(m_id); }

    quint32 m_id;
    QStringList &m_log;
};

// A session over fake displays and windows, with its surfaces and the status highlight logging, and the
// settings in a private file. displays and underMouse are the catalogue's (no one under the pointer: the
// first display).
struct SessionFixture
{
    explicit SessionFixture(QList<DisplayInfo> shownDisplays = {testDisplay(1, 0, 1440, 900)})
        : catalog(std::move(shownDisplays)), store(dir.filePath(QStringLiteral("settings.json"))),
          prefs(store), capturer(grabber, windowList, &prefs.capture(), [this] { return displays; }),
          windowlessCapturer(grabber, noWindowList, &prefs.capture(), [this] { return displays; })
    {
        for (const DisplayInfo &display : std::as_const(displays)) {
            QImage image(int(display.frame.width() * display.scale),
                         int(display.frame.height() * display.scale), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(10 * display.id, 100, 200));
            grabber.displays.insert(display.name, image);
        }
    }

    OverlaySession::Environment environment(bool withSurfaces = true)
    {
        OverlaySession::Environment env;
        env.capturer = listsWindows ? &capturer : &windowlessCapturer;
        env.prefs = &prefs;
        env.displays = &catalog;
        env.shell = &shell;
        if (withSurfaces) {
            env.makeSurface = [this](const DisplayInfo &display, OverlaySession &) {
                return std::make_unique<LoggingSurface>(display.id, log);
            };
        }
        return env;
    }

    std::unique_ptr<OverlaySession> makeSession(bool freeze = false)
    {
        return std::make_unique<OverlaySession>(environment(), freeze);
    }

    WindowRecord window(quint64 id, QRectF frame, const QString &app) const
    {
        WindowRecord record;
        record.id = WindowHandle(id);
        record.frame = frame;
        record.appName = app;
        record.title = app + QStringLiteral(" window");
        record.hasOwner = true;
        return record;
    }

    FakeDisplayCatalog catalog;
    QList<DisplayInfo> &displays = catalog.list;
    std::optional<DisplayInfo> &underMouse = catalog.underPointer;
    QStringList log;
    FakeApplicationShell shell{&log};
    FakeWindowSystem windowSystem; // for the panels and windows a test makes
    QTemporaryDir dir;
    DefaultsStore store;
    Preferences prefs;
    TouchInput touch;
    FakeScreenGrabber grabber;
    FakeWindowList windowList;
    UnavailableWindowList noWindowList;
    Capturer capturer;
    Capturer windowlessCapturer;
    bool listsWindows = true; // false: the session's capturer is the one of a session that lists no windows
};

} // namespace quillo::test
