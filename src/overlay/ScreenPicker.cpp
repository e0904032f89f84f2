// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/ScreenPicker.h"

#include "overlay/ScreenPickerView.h"
#include "platform/ScreenGrab.h"
#include "platform/ScreenGrabBackend.h"
#include "ui/HUDWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace quillo {

ScreenPicker::ScreenPicker(Done done, WindowSystem &windowSystem, ScreenGrabBackend *grabber, QObject *parent)
    : QObject(parent), m_done(std::move(done)), m_windowSystem(windowSystem), m_grabber(grabber)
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
        auto *view = new ScreenPickerView(displayName(display), panel);
        connect(view, &ScreenPickerView::picked, this, [this, display] { finish(display); });
        panel->setContentWidget(view);
        m_panels.append(panel);
        const bool key = underMouse && underMouse->id == display.id;
        if (panel->isTranslucent() || !m_grabber) {
            showPanel(*panel, key);
            continue;
        }
        // Nothing shows through an opaque panel: it dims the display's still, read before the panel is up.
        m_grabber->grabDisplay(
            display.name, std::nullopt, {},
            [self = QPointer(this), panel = QPointer(panel), view = QPointer(view), key](ScreenGrab grab) {
                if (!self || self->m_finished || !panel || !view)
                    return;
                if (grab.ok())
                    view->setStill(std::move(grab.image));
                self->showPanel(*panel, key);
            });
    }
    // Escape reaches whichever of our windows has the keyboard; it is the picker's and goes no further.
    qApp->installEventFilter(this);
}

void ScreenPicker::showPanel(HUDWindow &panel, bool key)
{
    if (key)
        panel.makeKeyAndOrderFront();
    else
        panel.orderFront();
}

QString ScreenPicker::displayName(const DisplayInfo &display)
{
    if (!display.screen)
        return display.name;
    const QString model = display.screen->model().trimmed();
    return model.isEmpty() ? display.screen->name() : model;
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
