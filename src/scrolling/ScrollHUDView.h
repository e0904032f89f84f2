// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QMargins;

namespace quillo {

class HUDBackground;
class ScrollingCapture;
class StyledButton;

// The scrolling capture's panel: what to do ("Scroll down slowly" or "Auto-scrolling…"), the height
// captured so far, and the auto-scroll toggle, Cancel and Done buttons. It follows the capture it shows.
class ScrollHUDView : public QWidget
{
    Q_OBJECT

public:
    explicit ScrollHUDView(ScrollingCapture *capture, QWidget *parent = nullptr);

    QString title() const;
    QString heightText() const;
    StyledButton *autoScrollButton() const { return m_autoButton; }
    StyledButton *cancelButton() const { return m_cancelButton; }
    StyledButton *doneButton() const { return m_doneButton; }
    // The transparent room (shadow and padding) around the visible glass, on each side.
    QMargins visibleMargins() const;

signals:
    void autoScrollToggled();
    void cancelled();
    void done();

private:
    void refresh();

    ScrollingCapture *m_capture;
    HUDBackground *m_glass;
    QLabel *m_title;
    QLabel *m_height;
    StyledButton *m_autoButton;
    StyledButton *m_cancelButton;
    StyledButton *m_doneButton;
};

} // namespace quillo
