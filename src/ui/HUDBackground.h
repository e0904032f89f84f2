// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// The rounded glass behind a HUD's content: a translucent panel fill, a one-point separator stroke
// inside the edge and, when asked, the stacked HUD shadow of the current scheme. Inside a HUD panel
// without a compositor it is opaque, casts no shadow and cuts the panel to its shape.
class HUDBackground : public QWidget
{
    Q_OBJECT
public:
    // margin: room kept around the shape, inside this widget. With the shadow on, each side keeps
    // at least the room the whole shadow needs (Theme::hudShadowMargins), so that it is never cut.
    HUDBackground(qreal radius, bool shadow, int margin = 0, QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }
    // A shape that grows or shrinks keeps its corners in step (a disc popping in).
    void setRadius(qreal radius);
    bool hasShadow() const { return m_shadow; }
    void setShadow(bool shadow);
    // For a panel that lays several backgrounds out by their visible edges: this widget becomes the shape
    // itself and the shadow is drawn on the parent, under the parent's own painting and under every
    // sibling, so it may reach under a neighbour without taking its room. The parent leaves the room.
    void setShadowOnParent(bool onParent);
    // Whether this background is drawn as see-through glass (false in the opaque fallback).
    bool isGlass() const;
    QRect shape() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateWindowShape();
    void updateMargins();
    void watchParent(bool watch);
    void updateParentShadow();
    // The shadow drawn on the parent moved from old (this background's former geometry).
    void parentShadowLeft(const QRect &old);

    qreal m_radius;
    bool m_shadow;
    int m_margin;
    bool m_shadowOnParent = false;
};

} // namespace quillo
