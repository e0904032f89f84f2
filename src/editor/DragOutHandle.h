// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillo {

class CaptureMimeData;
class EditorRootViewHost;

// The "Drag out" pill of the bottom bar: dragging it hands the annotated image to another program as a
// file (written anew for every drag) and as PNG. A document that cannot be rendered starts no drag.
class DragOutHandle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int dragThreshold = 4;

    explicit DragOutHandle(EditorRootViewHost &host, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // What a drag starting now carries, handed to ready once built; nothing is called when the image cannot
    // be rendered or written.
    void buildPayload(std::function<void(std::unique_ptr<CaptureMimeData>)> ready);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void startDrag(std::unique_ptr<CaptureMimeData> data);

    EditorRootViewHost &m_host;
    std::optional<QPoint> m_pressedAt;
    bool m_dragging = false;
};

} // namespace quillo
