// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ScreenCatalog.h"

#include "capture/DisplayCatalog.h"
#include "core/Logging.h"

#include <QGuiApplication>
#include <QThread>

namespace quillo {

namespace {

bool onMainThread()
{
    const auto *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return true;
    qCWarning(lcCapture, "Quillo: ScreenCatalog used off the main thread or without an application");
    return false;
}

DisplayInfo describe(QScreen *screen)
{
    DisplayInfo info;
    info.id = ScreenCatalog::displayID(screen->name());
    info.screen = screen;
    info.frame = screen->geometry();
    info.scale = screen->devicePixelRatio();
    info.name = screen->name();
    return info;
}

} // namespace

quint32 ScreenCatalog::displayID(const QString &screenName)
{
    // FNV-1a over the output name: the same monitor keeps its id across runs and re-plugging.
    quint32 hash = 2166136261u;
    for (const char byte : screenName.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash == 0 ? 1 : hash;
}

QList<DisplayInfo> ScreenCatalog::displays()
{
    QList<DisplayInfo> result;
    if (!onMainThread())
        return result;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        result.append(describe(primary));
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen != primary)
            result.append(describe(screen));
    }
    return result;
}

std::optional<DisplayInfo> ScreenCatalog::display(quint32 id)
{
    const QList<DisplayInfo> all = displays();
    for (const DisplayInfo &info : all) {
        if (info.id == id)
            return info;
    }
    return std::nullopt;
}

std::optional<DisplayInfo> ScreenCatalog::displayAt(const QPointF &point)
{
    return DisplayCatalog::displayFor(displays(), point, std::nullopt);
}

double ScreenCatalog::primaryScreenHeight()
{
    if (!onMainThread())
        return 0;
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0;
}

} // namespace quillo
