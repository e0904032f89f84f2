// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowFrameMemory.h"

#include "core/DefaultsStore.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quillo {

void WindowFrameMemory::restore(QWidget &window, const DefaultsStore &store, QStringView key)
{
    const QJsonArray frame = store.jsonValue(key).toArray();
    if (frame.size() != 4)
        return;
    const QRect stored(frame.at(0).toInt(), frame.at(1).toInt(), frame.at(2).toInt(), frame.at(3).toInt());
    // A frame that no longer meets any screen (a monitor was unplugged) is not restored.
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool visible = std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        return screen->availableGeometry().intersects(stored);
    });
    if (!visible || stored.width() <= 0 || stored.height() <= 0)
        return;
    window.resize(stored.size().expandedTo(window.minimumSize()));
    window.move(stored.topLeft());
}

void WindowFrameMemory::save(const QWidget &window, DefaultsStore &store, QStringView key)
{
    const QRect frame(window.pos(), window.size());
    const QJsonArray stored{frame.x(), frame.y(), frame.width(), frame.height()};
    if (store.jsonValue(key) != QJsonValue(stored))
        store.setValue(key, stored);
}

} // namespace quillo
