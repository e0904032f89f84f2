// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/CropBar.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quillo {

class EditorBottomBar;
class EditorPreferences;
class EditorRootViewHost;
class EditorStyleCommands;
class EditorToolbar;
class HUDBackground;
class ToastView;

// The whole content of an editor window, top to bottom: the toolbar, the working area and the bottom bar.
// The working area holds the canvas (handed in by the window, in its scroll view) with the tool's hint, or
// the crop bar while a crop is in progress, and the toast floating over it, and beside it the background
// panel while the document has it open. It keeps no state of its own.
class EditorRootView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 320;
    // Gaps between the bottom of the canvas area and the floating pieces.
    static constexpr int hintGap = 12;
    static constexpr int cropBarGap = 16;
    static constexpr int toastGap = 52;
    static constexpr int hintHeight = 24;

    EditorRootView(EditorRootViewHost &host, EditorStyleCommands &commands, EditorPreferences &preferences,
                   QWidget *canvas, QWidget *parent = nullptr);

    // The background panel, shown beside the canvas while the document has it open; owned from now on.
    void setBackgroundPanel(QWidget *panel);

    EditorToolbar *toolbar() const { return m_toolbar; }
    EditorBottomBar *bottomBar() const { return m_bottomBar; }
    QWidget *canvasArea() const { return m_canvasArea; }
    // The hint capsule, hidden during a crop.
    HUDBackground *hint() const { return m_hint; }
    QString hintText() const;
    // The crop bar while a crop is in progress, else null.
    CropBar *cropBar() const { return m_cropBar; }
    ToastView *toastView() const { return m_toast; }
    QWidget *backgroundPanel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshHint();
    void refreshCrop();
    void refreshPanel(bool animate);
    void placeFloating();

    EditorRootViewHost &m_host;
    EditorToolbar *m_toolbar;
    // The canvas area, and the panel with its line while open.
    QHBoxLayout *m_working;
    QWidget *m_canvasArea;
    HUDBackground *m_hint;
    QLabel *m_hintLabel;
    QPointer<CropBar> m_cropBar;
    ToastView *m_toast;
    QWidget *m_panelLine;
    QWidget *m_panelSlot;
    QPointer<QWidget> m_panel;
    EditorBottomBar *m_bottomBar;
};

} // namespace quillo
