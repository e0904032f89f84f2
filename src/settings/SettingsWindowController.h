// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsTab.h"
#include "settings/SettingsRouter.h"

#include <QWidget>

#include <optional>

namespace quillo {

class DefaultsStore;
class Preferences;
class Scheduler;
class SettingsRootView;
class SettingsShell;

// The settings window: made once, then shown and hidden for the life of the process. Closing only hides it,
// and the next show without a page returns to the page shown last. The window's frame is kept in the
// settings store between runs. Main thread only.
class SettingsWindowController : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{820, 600};
    static constexpr QSize minimumSize{720, 520};
    static constexpr QStringView frameKey = u"OstrelSettings";

    SettingsWindowController(Preferences &prefs, DefaultsStore &store, Scheduler &scheduler,
                             SettingsShell &shell, QWidget *parent = nullptr);

    SettingsRouter &router() { return m_router; }
    SettingsRootView *rootView() const { return m_root; }

    // Selects tab when one is given, registers the window as open and brings it to the front.
    using QWidget::show;
    void show(std::optional<SettingsTab> tab);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restoreFrame();
    void saveFrame();

    DefaultsStore &m_store;
    SettingsShell &m_shell;
    SettingsRouter m_router;
    SettingsRootView *m_root;
    bool m_frameRestored = false;
};

} // namespace quillo
