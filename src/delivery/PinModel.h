// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace quillo {

// The state of one pin, read by its toolbar. Setters announce a real change only, through changed().
class PinModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The alpha the user chose: 0.2 to 1.0.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    // Click-through: the pin lets the pointer through to the windows below.
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    // Shown width over the picture's width in points (1.0 is 100 %).
    double scale() const { return m_scale; }
    void setScale(double scale);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);

signals:
    void changed();

private:
    double m_opacity = 1.0;
    bool m_locked = false;
    double m_scale = 1.0;
    bool m_hovered = false;
};

} // namespace quillo
