// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillo {

// One pointer drag over an overlay view and how it turns into a selection: drawing a new area from the
// press point, moving the selection, or dragging one of its eight handles (in OverlayLayout's handle
// order). Shift keeps a ratio (a square from the start of a new area, else the ratio at the moment it
// was pressed), Alt grows the area about its centre. Points of the view, y down.
class SelectionDrag
{
public:
    enum class Kind { create, move, resize };

    static SelectionDrag create(QPointF start) { return {Kind::create, start, {}, 0, {}}; }
    // offset: the press point minus the selection's origin.
    static SelectionDrag move(QPointF offset) { return {Kind::move, {}, offset, 0, {}}; }
    static SelectionDrag resize(int handle, const QRectF &atPress)
    {
        return {Kind::resize, {}, {}, handle, atPress};
    }

    Kind kind() const { return m_kind; }
    // The selection as it was when a resize began; empty for the other kinds.
    const QRectF &atPress() const { return m_atPress; }

    struct Input
    {
        QPointF mouse;
        bool shift = false;
        bool alt = false;
        std::optional<double> ratio;      // the model's effective ratio
        std::optional<double> shiftRatio; // the ratio kept while Shift is held
        std::optional<QRectF> selection;  // the selection on this display, for a move
        QSizeF view;
        double scale = 1;
    };

    // The rect before it is clipped to the view and put on the pixel grid; none when the drag needs a
    // selection that is not there.
    std::optional<QRectF> shape(const Input &in) const;
    // shape(), clipped to the view and snapped to its pixels; none when nothing of it is on the view.
    std::optional<QRectF> apply(const Input &in) const;

    // The arrow-key nudge: step points (10 with Shift, else 1) along one axis, kept inside the view.
    static QRectF nudged(const QRectF &selection, QPointF step, QSizeF view);

private:
    SelectionDrag(Kind kind, QPointF start, QPointF offset, int handle, QRectF atPress)
        : m_kind(kind), m_start(start), m_offset(offset), m_handle(handle), m_atPress(atPress)
    {
    }

    QRectF resized(const Input &in) const;
    QRectF created(const Input &in) const;

    Kind m_kind;
    QPointF m_start;
    QPointF m_offset;
    int m_handle;
    QRectF m_atPress;
};

} // namespace quillo
