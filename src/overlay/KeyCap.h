// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// One key of the hint strip, lit (white on the accent) while its modifier is held.
class KeyCap : public QWidget
{
    Q_OBJECT
public:
    KeyCap(const QString &key, bool pressed, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    bool isPressed() const { return m_pressed; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    bool m_pressed;
};

} // namespace quillo
