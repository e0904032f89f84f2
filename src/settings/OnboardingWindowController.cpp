// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OnboardingWindowController.h"

#include "settings/OnboardingShell.h"
#include "settings/OnboardingView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace quillo {

OnboardingWindowController::OnboardingWindowController(DefaultsStore &store, OnboardingShell &shell,
                                                       CapturePreferences &capture,
                                                       const QString &exportFolderShown,
                                                       std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_shell(shell),
      m_model(store, OnboardingModel::makeSteps(shell.hasShortcutConflict(), shell.competitorRunning())),
      m_onFinish(std::move(onFinish))
{
    setWindowTitle(tr("Welcome to Quillo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new OnboardingView(
        m_model, shell, capture, exportFolderShown, [this] { close(); }, this);
    layout->addWidget(m_view);
    setFixedSize(OnboardingView::fixedSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), OnboardingView::fixedSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void OnboardingWindowController::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        handleClose();
}

void OnboardingWindowController::handleClose()
{
    emit closed();
    if (m_shell.isTerminating())
        return;
    if (m_shell.isGranted(OnboardingShell::Permission::screenRecording))
        m_onFinish();
}

} // namespace quillo
