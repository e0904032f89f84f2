// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

#include <memory>
#include <optional>

namespace quillo {

class CaptureMimeData;
class EditorRootViewHost;

// The "Drag out" pill of the bottom bar: dragging it hands the annotated image to another program as a
// file (written anew for every drag) and as PNG. A document that cannot be rendered starts no drag.
// The file and the PNG are encoded on workers, ahead while the pointer rests on the pill, so that a quick
// flick finds them ready and the interface never waits for an encoder; a drag that comes sooner starts
// as soon as they are, while the button is still down.
class DragOutHandle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int dragThreshold = 4;

    explicit DragOutHandle(EditorRootViewHost &host, QWidget *parent = nullptr);
    ~DragOutHandle() override;

    QSize sizeHint() const override;
    // What a drag starting now carries, handed to ready once built; nothing is called when the image cannot
    // be rendered or written.
    void buildPayload(std::function<void(std::unique_ptr<CaptureMimeData>)> ready);
    // Whether a drag's data for the document as it is now is ready.
    bool isPrepared() const { return m_prepared != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void prepare();
    // Calls done with the data, or with none when the image cannot be rendered or written.
    void build(std::function<void(std::unique_ptr<CaptureMimeData>)> done);
    void startDrag(std::unique_ptr<CaptureMimeData> data);

    EditorRootViewHost &m_host;
    std::optional<QPoint> m_pressedAt;
    bool m_dragging = false;
    // A drag's data made ahead, dropped when the document changes; the build under way, and its document.
    std::unique_ptr<CaptureMimeData> m_prepared;
    bool m_preparing = false;
    bool m_dragWaits = false;
    quint64 m_documentChanges = 0;
};

} // namespace quillo
