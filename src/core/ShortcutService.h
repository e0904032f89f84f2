// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace quillo {

// The global shortcuts as the settings pages edit them: the catalogue's rows, a recorder control per name,
// the reset to the defaults, and what stands in the way of a binding (the desktop's own screenshot keys,
// keys another program holds, a competing screenshot program). Every change of a binding takes effect on
// the key grabs at once. Main thread only.
class ShortcutService : public Service
{
    Q_OBJECT

public:
    enum class Group { capture, recording, other };

    struct Entry
    {
        QString identifier;
        QString title;
        bool enabled = true;
        // Why its action cannot run in this session (no window list for Capture Window, say); empty when
        // it can.
        QString unavailable{};
    };

    using Service::Service;

    // The catalogue's rows of one group, in menu order.
    virtual QList<Entry> entries(Group group) const = 0;
    // The control that shows, records and clears the binding of identifier (a catalogue name). Messages
    // meant for the user (a refused key, a clash) go to onMessage while the control lives.
    virtual QWidget *makeRecorder(const QString &identifier, std::function<void(const QString &)> onMessage,
                                  QWidget *parent) = 0;
    // Every name gets its default binding again (none for most), grabbed at once.
    virtual void restoreDefaults() = 0;

    // An enabled screenshot shortcut of the desktop has the keys of one of our bindings.
    virtual bool hasDesktopConflict() const = 0;
    // The titles of the shortcuts whose keys another program holds, in catalogue order.
    virtual QStringList refusedTitles() const = 0;
    // A competing screenshot program runs, as of the last refresh.
    virtual bool competitorRunning() const = 0;
    // Its process name, empty when none runs.
    virtual QString runningCompetitor() const = 0;
    // Looks at the running programs again.
    virtual void refresh() = 0;
    // Where the user binds keys to a command of ours in the desktop's settings (no global-shortcut
    // facility in the session): the command that runs identifier's action; empty where we bind keys
    // ourselves.
    virtual QString command(const QString &) const { return {}; }
    // The same as a line of a sway configuration, with the current binding's keys; empty when unbound.
    virtual QString swayBinding(const QString &) const { return {}; }
    // The desktop binds the keys (and shows or changes them in its own settings); what a recorder stores
    // is proposed to it.
    virtual bool boundByDesktop() const { return false; }
    // Opens the desktop's keyboard-shortcut settings; false when there is none to open.
    virtual bool openDesktopShortcutSettings() = 0;

signals:
    // A binding, a conflict, a refused grab or the running programs changed.
    void changed();
};

} // namespace quillo
