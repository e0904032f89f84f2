// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/ScreenPicker.h"

#include "overlay/ScreenPickerView.h"
#include "ui/HUDWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace quillo {

ScreenPicker::ScreenPicker(Done done, WindowSystem &windowSystem, QObject *parent)
    : QObject(parent), m_done(std::move(done)), m_windowSystem(windowSystem)
{
}

ScreenPicker::~ScreenPicker()
{
    closePanels();
}

void ScreenPicker::present(const QList<DisplayInfo> &displays, const std::optional<DisplayInfo> &underMouse)
{
    if (displays.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    for (const DisplayInfo &display : displays) {
        auto *panel =
            new HUDWindow(display.frame.toAlignedRect(), HUDWindow::screenSaver, m_windowSystem, true);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setAcceptsKey(true);
        auto *view = new ScreenPickerView(display.screen ? display.screen->name() : display.name, panel);
        connect(view, &ScreenPickerView::picked, this, [this, display] { finish(display); });
        panel->setContentWidget(view);
        if (underMouse && underMouse->id == display.id)
            panel->makeKeyAndOrderFront();
        else
            panel->orderFront();
        m_panels.append(panel);
    }
    // Escape reaches whichever of our windows has the keyboard; it is the picker's and goes no further.
    qApp->installEventFilter(this);
}

void ScreenPicker::finish(const std::optional<DisplayInfo> &display)
{
    if (m_finished)
        return;
    m_finished = true;
    closePanels();
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(display);
}

QList<HUDWindow *> ScreenPicker::panels() const
{
    QList<HUDWindow *> panels;
    for (const QPointer<HUDWindow> &panel : m_panels) {
        if (panel)
            panels.append(panel);
    }
    return panels;
}

void ScreenPicker::closePanels()
{
    qApp->removeEventFilter(this);
    // Deleted later: a click on one of them may be what finished the picker.
    for (const QPointer<HUDWindow> &panel : std::as_const(m_panels)) {
        if (panel) {
            panel->orderOut();
            panel->close();
        }
    }
    m_panels.clear();
}

bool ScreenPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        !m_finished) {
        finish(std::nullopt);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillo
