// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/HUDWindow.h"

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace quillo {

class EditorService;

class PinModel;
class PinToolbar;
class Pipeline;
class QuickAccessPreferences;
class Scheduler;
class WindowSystem;

// A screenshot floating above other windows: moved by dragging or the arrow keys, zoomed by the wheel, a
// pinch (Ctrl+wheel where no touchpad gestures arrive) or the keyboard, made half transparent, locked
// click-through, copied, handed to the editor and closed. Its toolbar shows while the pointer is over it.
class PinnedWindow : public QWidget
{
    Q_OBJECT
    // Shadows QWidget's: fades and the half-transparent state go through the pin, which paints itself with
    // the opacity where the window system cannot set a window's (Wayland).
    Q_PROPERTY(qreal windowOpacity READ windowOpacity WRITE setWindowOpacity)

public:
    struct Dependencies
    {
        QuickAccessPreferences &preferences;
        Pipeline &pipeline;
        EditorService &editor;
        // The toolbar's delayed hide.
        Scheduler &scheduler;
        WindowSystem &windowSystem; // keeps the pin on every workspace, places its panels
    };

    static constexpr qint64 hideDelay = 350;

    // Opens on the visible area given (the screen under the pointer), fitted into 80 % of it and centred
    // on screenRect (global points) when there is one; scale: pixels per point of the image.
    PinnedWindow(Dependencies dependencies, const QImage &image, std::optional<QRectF> screenRect,
                 double scale, const QRectF &visible);
    ~PinnedWindow() override;

    PinModel *model() const { return m_model; }
    // The picture's frame in global points; the window is larger by the room its drawn shadow needs.
    QRectF frame() const;
    QMargins shadowMargins() const { return m_shadowMargins; }
    QSizeF pointSize() const { return m_pointSize; }
    const QImage &image() const { return m_image; }
    std::optional<QUuid> historyID() const { return m_historyID; }
    void setHistoryID(std::optional<QUuid> id) { m_historyID = id; }
    // Called once, after the pin has faded out.
    void setOnClose(std::function<void(PinnedWindow *)> onClose) { m_onClose = std::move(onClose); }
    bool isClosing() const { return m_closing; }
    HUDWindow *toolbarPanel() const { return m_toolbarPanel; }
    HUDWindow *badgePanel() const { return m_badgePanel; }
    PinToolbar *toolbar() const;

    void applyStyle();
    void closePin();
    void copyImage();
    void openInEditor();
    void zoomAtPointer(double factor, const QPointF &pointer);
    void zoomCentred(double factor);
    void setHovered(bool inside);
    void setLocked(bool locked);
    void toggleOpacity();
    qreal windowOpacity() const;
    void setWindowOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintContent(QPainter &painter);
    void showToolbar();
    void hideToolbar();
    void positionToolbar();
    void removeBadge();
    QRectF badgeFrame(QSizeF size) const;
    QRectF visibleArea() const;
    void setFrame(const QRectF &frame);
    // What a picture needs of the window, in the picture's coordinates: the picture and its shadow (a window
    // grown for zooming has nothing drawn elsewhere).
    QRect room(const QRectF &picture) const;
    QRect windowFor(const QRect &picture) const;
    QRectF pictureRect() const;
    void zoomed();
    void spreadCanvas();
    void collapseLater();
    void applyInputRegion();

    Dependencies m_deps;
    QImage m_image;
    QSizeF m_pointSize;
    PinModel *m_model;
    QPointer<HUDWindow> m_toolbarPanel;
    QPointer<HUDWindow> m_badgePanel;
    QObject *m_pendingHide = nullptr;
    bool m_closing = false;
    std::function<void(PinnedWindow *)> m_onClose;
    std::optional<QUuid> m_historyID;
    std::optional<QPointF> m_dragOffset;
    qreal m_cornerRadius = 10;
    bool m_showBorder = false;
    QMargins m_shadowMargins;
    // The picture inside the window: the window may be cut to the desktop where the picture reaches past it.
    QRectF m_picture;
    // While wheel steps come, the picture is drawn with a fast scale; the smooth one follows a pause.
    QObject *m_pendingSmooth = nullptr;
    // While the pointer is over a translucent pin or it is zoomed, its window covers its screen (global; null
    // otherwise) so that the steps repaint a window of one size, and it shrinks back to the picture once the
    // pointer has left and the zoom has rested: a screen-sized buffer is not kept for an idle pin.
    QRect m_canvas;
    QObject *m_pendingSpread = nullptr;
    QObject *m_pendingCollapse = nullptr;
    bool m_setsWindowOpacity;
    qreal m_paintedOpacity = 1;
};

} // namespace quillo
