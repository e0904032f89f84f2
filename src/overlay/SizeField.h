// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include <optional>

namespace quillo {

// One side of the bar's typed size: a small centred monospaced field on a rounded fill, with an accent
// border and glow while it has the focus. submitted comes on Return and when the focus leaves it; the field
// keeps the keyboard after Return, with the applied size selected so that a corrected value typed next
// replaces it and applies again. A click brings the keyboard to the field's window, which a panel above the
// overlay does not get by itself; Escape, or Return with the text as last applied, is done with the keyboard
// (editingDone), so that the window can hand it back.
class SizeField : public QLineEdit
{
    Q_OBJECT
    // 0 without the focus, 1 with it: the border's colour and the glow's width follow it on the hover spring.
    Q_PROPERTY(qreal focusProgress READ focusProgress WRITE setFocusProgress)

public:
    explicit SizeField(QWidget *parent = nullptr);

    qreal focusProgress() const { return m_focusProgress; }
    void setFocusProgress(qreal progress);

signals:
    void submitted();
    void editingDone();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qreal m_focusProgress = 0;
    // The text shown after the last apply since the field took the focus; none before the first Return.
    std::optional<QString> m_applied;
};

} // namespace quillo
