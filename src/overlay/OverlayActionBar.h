// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/OverlayIntent.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace quillo {

class OverlaySession;

// The buttons under an adjustable area selection, and in their large (touch) form at a window picked by
// touch: Capture, Copy, Annotate, Ask Claude and cancel; in a session started for another action (Record,
// Record GIF, Ask Claude, Capture Text...) that action and cancel. Carries 16 points of transparent room
// around its visible part. Shown again after being hidden (a drag ended), it pops in: it grows from 0.94 of
// its size on the selection spring, unless Reduce Motion is on.
class OverlayActionBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal popScale READ popScale WRITE setPopScale)
public:
    static constexpr qreal popFrom = 0.94;

    // session: says which actions' intents work in this build (the editor, Ask Claude); null: all do.
    explicit OverlayActionBar(bool large, const OverlaySession *session = nullptr, QWidget *parent = nullptr);

    bool isLarge() const { return m_large; }
    // The action its main button confirms with.
    OverlayIntent intent() const { return m_intent; }
    // The buttons' texts, left to right.
    QStringList buttonTexts() const;

    // The scale drawn now, about the bar's centre; 1 at rest.
    qreal popScale() const { return m_popScale; }
    void setPopScale(qreal scale);
    // The pop running now, if any (tests drive its time).
    QPropertyAnimation *popAnimation() const { return m_pop; }

    void setVisible(bool visible) override;

signals:
    void capture();
    void copy();
    void annotate();
    void askClaude();
    void cancel();

private:
    static QString actionTitle(OverlayIntent intent);
    void pop();

    bool m_large;
    OverlayIntent m_intent;
    bool m_shownBefore = false;
    qreal m_popScale = 1;
    QPointer<QPropertyAnimation> m_pop;
};

} // namespace quillo
