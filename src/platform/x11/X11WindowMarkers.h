// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <xcb/xcb.h>

class QWidget;

namespace quillo {

// Publishes what our top-level windows state about themselves as window properties other programs can
// read: _QUILLO_ROLE (a STRING, the windowRoleProperty's name, "other" for a window without one) and
// _QUILLO_INPUT_HELD (a CARDINAL, the inputHeldProperty). Watches every window of the application from the
// moment it exists, so the windows need no call of their own.
class X11WindowMarkers final : public QObject
{
public:
    // Watches from construction until destruction; does nothing where the application does not run on xcb.
    X11WindowMarkers();

    bool eventFilter(QObject *watched, QEvent *event) override;

    static constexpr const char *roleAtomName = "_QUILLO_ROLE";
    static constexpr const char *inputHeldAtomName = "_QUILLO_INPUT_HELD";

private:
    void publish(const QWidget &window) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_role = XCB_ATOM_NONE;
    xcb_atom_t m_inputHeld = XCB_ATOM_NONE;
};

} // namespace quillo
