// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsWindowController.h"

#include "core/DefaultsStore.h"
#include "settings/SettingsPageContext.h"
#include "settings/SettingsRootView.h"
#include "settings/SettingsShell.h"
#include "ui/Theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QVBoxLayout>

namespace quillo {

SettingsWindowController::SettingsWindowController(Preferences &prefs, DefaultsStore &store,
                                                   Scheduler &scheduler, SettingsShell &shell,
                                                   QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_shell(shell), m_router(scheduler)
{
    setWindowTitle(tr("Quillo Settings"));
    setMinimumSize(minimumSize);
    resize(initialSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_root = new SettingsRootView(m_router, SettingsPageContext{prefs, m_router.toast(), shell}, this);
    layout->addWidget(m_root);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), initialSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // A frame kept by an earlier run replaces the centred one.
    restoreFrame();
    m_frameRestored = true;
}

void SettingsWindowController::show(std::optional<SettingsTab> tab)
{
    if (tab)
        m_router.setTab(*tab);
    m_shell.noteWindowOpened(this);
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void SettingsWindowController::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        m_shell.noteWindowClosed(this);
}

void SettingsWindowController::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void SettingsWindowController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}

void SettingsWindowController::restoreFrame()
{
    const QJsonArray frame = m_store.jsonValue(frameKey).toArray();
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
    resize(stored.size().expandedTo(minimumSize));
    move(stored.topLeft());
}

void SettingsWindowController::saveFrame()
{
    if (!m_frameRestored || !isVisible())
        return;
    const QRect frame(pos(), size());
    const QJsonArray stored{frame.x(), frame.y(), frame.width(), frame.height()};
    if (m_store.jsonValue(frameKey) != QJsonValue(stored))
        m_store.setValue(frameKey, stored);
}

} // namespace quillo
