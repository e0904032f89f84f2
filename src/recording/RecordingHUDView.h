// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace quillo {

class Recorder;
class StyledButton;

// The bar under a recording: a pulsing dot, the recorded time ("Starting…" while the start is pending),
// pause or resume, the webcam (not for a GIF), Discard and Stop. It follows the recorder without being
// rebuilt.
class RecordingHUDView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int transparentPadding = 14;

    explicit RecordingHUDView(Recorder &recorder, QWidget *parent = nullptr);

    StyledButton *pauseButton() const { return m_pause; }
    StyledButton *webcamButton() const { return m_webcam; }
    StyledButton *discardButton() const { return m_discard; }
    StyledButton *stopButton() const { return m_stop; }
    QString timeText() const;
    static QString startingText();
    bool dotDimmed() const { return m_dim; }

private:
    void refresh();
    void paintDot();

    Recorder &m_recorder;
    QLabel *m_dot = nullptr;
    QLabel *m_time = nullptr;
    StyledButton *m_pause = nullptr;
    StyledButton *m_webcam = nullptr;
    StyledButton *m_discard = nullptr;
    StyledButton *m_stop = nullptr;
    QTimer m_tick;
    QTimer m_blink;
    bool m_dim = false;
    QString m_webcamProblem; // why no camera can be shown; empty: one can be tried
};

} // namespace quillo
