// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "ui/HUDWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace quillo {

class ScreenGrabBackend;
class WindowSystem;

// Lets the user choose one display: a dimmed panel over each, naming it; a click on one hands that display
// back, Escape hands back none. Finishes once; later clicks and keys change nothing. Main thread only.
class ScreenPicker : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<DisplayInfo>)>;

    // windowSystem places the panels; grabber (may be null) reads the stills an opaque panel dims. Both
    // must outlive the picker.
    ScreenPicker(Done done, WindowSystem &windowSystem, ScreenGrabBackend *grabber = nullptr,
                 QObject *parent = nullptr);
    // Panels still up are taken down without calling done.
    ~ScreenPicker() override;

    // One panel per display, the one under the pointer taking the keyboard. Without displays there is
    // nothing to click and no panel to take a key, so it finishes with none at once.
    void present(const QList<DisplayInfo> &displays, const std::optional<DisplayInfo> &underMouse);
    void finish(const std::optional<DisplayInfo> &display);

    bool isFinished() const { return m_finished; }
    // The monitor's own name where the display reports one (its EDID model), else the connector's.
    static QString displayName(const DisplayInfo &display);
    QList<HUDWindow *> panels() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closePanels();
    void showPanel(HUDWindow &panel, bool key);

    Done m_done;
    WindowSystem &m_windowSystem;
    ScreenGrabBackend *m_grabber;
    QList<QPointer<HUDWindow>> m_panels;
    bool m_finished = false;
};

} // namespace quillo
