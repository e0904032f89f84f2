// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsWindowController.h"

#include "core/DefaultsStore.h"
#include "settings/SettingsPageContext.h"
#include "settings/SettingsRootView.h"
#include "settings/SettingsShell.h"
#include "ui/Theme.h"
#include "ui/WindowFrameMemory.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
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
    // The desktop's close keys (Ctrl+W) close it like its close button.
    auto *closeKeys = new QShortcut(QKeySequence::Close, this);
    connect(closeKeys, &QShortcut::activated, this, &QWidget::close);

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
    WindowFrameMemory::restore(*this, m_store, frameKey);
}

void SettingsWindowController::saveFrame()
{
    if (!m_frameRestored || !isVisible())
        return;
    WindowFrameMemory::save(*this, m_store, frameKey);
}

} // namespace quillo
