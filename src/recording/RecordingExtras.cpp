// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingExtras.h"

#include "core/AsyncTask.h"
#include "platform/CameraSource.h"
#include "recording/KeystrokeHUD.h"
#include "recording/KeystrokeNaming.h"
#include "recording/OverlayCompositor.h"
#include "recording/RecordingNotices.h"
#include "recording/WebcamBubble.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quillo {

RecordingExtras::RecordingExtras(std::shared_ptr<OverlayCompositor> compositor, const QRectF &region,
                                 double scale, Needs needs, QObject *parent)
    : QObject(parent), m_compositor(std::move(compositor)), m_region(region), m_scale(scale),
      m_needs(std::move(needs))
{
}

RecordingExtras::~RecordingExtras()
{
    stop();
}

void RecordingExtras::start(bool autoZoom, bool keystrokes)
{
    m_compositor->setAutoZoom(autoZoom);
    if (keystrokes)
        m_keys =
            std::make_unique<KeystrokeHUD>(*m_compositor, m_region, m_scale, m_needs.windows, m_needs.clock);
    if (!autoZoom && !keystrokes)
        return;
    m_monitor = m_needs.input ? m_needs.input->open() : nullptr;
    if (m_monitor && !m_monitor->start())
        m_monitor.reset();
    if (!m_monitor) {
        if (keystrokes)
            m_needs.notices.show(tr("Keystrokes can't be shown"),
                                 tr("This session doesn't let Quillo see the keys you type in other apps."),
                                 QStringLiteral("keyboard"), 2.2);
        return;
    }
    connect(m_monitor.get(), &InputMonitor::clicked, this, &RecordingExtras::handleClick);
    connect(m_monitor.get(), &InputMonitor::keyPressed, this, &RecordingExtras::handleKey);
    connect(m_monitor.get(), &InputMonitor::pointerMoved, this, &RecordingExtras::handlePointer);
    watchFocus(keystrokes);
}

void RecordingExtras::watchFocus(bool keystrokes)
{
    m_focus = m_needs.accessibility ? m_needs.accessibility->open() : nullptr;
    if (m_focus && !m_focus->start())
        m_focus.reset();
    if (!m_focus) {
        // Password fields cannot be told apart: typed text stays out of the movie, shortcuts still show.
        if (keystrokes)
            m_needs.notices.show(tr("Only shortcuts are shown"),
                                 tr("Without the accessibility service, password fields can't be recognised, "
                                    "so typed text is left out."),
                                 QStringLiteral("keyboard"), RecordingNotices::noticeSeconds);
        return;
    }
    m_field = Field::pending;
    connect(m_focus.get(), &AccessibilityFocus::focusChanged, this, [this](bool password) {
        m_field = password ? Field::secret : Field::plain;
        m_caret.reset();
    });
    connect(m_focus.get(), &AccessibilityFocus::caretMoved, this, [this](QRectF caret) { m_caret = caret; });
}

void RecordingExtras::setWebcam(bool on)
{
    if (on == m_webcamOn)
        return;
    m_webcamOn = on;
    if (!on) {
        closeCamera();
        return;
    }
    m_camera = m_needs.camera ? m_needs.camera->open() : nullptr;
    if (!m_camera) {
        cameraOpened(nullptr, tr("No camera found"));
        return;
    }
    m_cameraStart = QtConcurrent::run([camera = m_camera.get()] { return camera->start(); });
    whenFinished(m_cameraStart, this, [this, camera = m_camera.get()](const QFuture<QString> &started) {
        cameraOpened(camera, answerOr(started, tr("No camera found")));
    });
}

void RecordingExtras::cameraOpened(CameraSource *camera, const QString &problem)
{
    // Switched off, or on again with another camera, while it opened.
    if (!m_webcamOn || camera != m_camera.get())
        return;
    if (!problem.isEmpty()) {
        m_webcamOn = false;
        closeCamera();
        m_needs.notices.show(problem, tr("Recording without the webcam."), QStringLiteral("video.slash"),
                             RecordingNotices::noticeSeconds);
        emit webcamLost();
        return;
    }
    connect(m_camera.get(), &CameraSource::failed, this, &RecordingExtras::cameraFailed,
            Qt::QueuedConnection);
    m_webcam =
        std::make_unique<WebcamBubble>(m_compositor, m_region, m_scale, m_needs.windows, m_camera.get());
}

// A camera still opening is waited for: its worker uses it until then.
void RecordingExtras::closeCamera()
{
    if (m_webcam) {
        m_webcam->close();
        m_webcam.reset();
    }
    if (m_cameraStart.isValid())
        m_cameraStart.waitForFinished();
    m_cameraStart = {};
    if (m_camera) {
        m_camera->stop();
        m_camera.reset();
    }
}

void RecordingExtras::cameraFailed(const QString &message)
{
    if (!m_webcamOn || sender() != m_camera.get())
        return;
    setWebcam(false);
    m_needs.notices.show(message, tr("The recording goes on without the webcam."),
                         QStringLiteral("video.slash"), RecordingNotices::noticeSeconds);
    emit webcamLost();
}

void RecordingExtras::stop()
{
    if (m_focus) {
        m_focus->stop();
        m_focus.reset();
    }
    m_field = Field::unknown;
    m_caret.reset();
    if (m_monitor) {
        m_monitor->stop();
        m_monitor.reset();
    }
    if (m_keys) {
        m_keys->close();
        m_keys.reset();
    }
    setWebcam(false);
}

void RecordingExtras::setPaused(bool paused)
{
    m_paused = paused;
    if (paused && m_keys)
        m_keys->hideNow();
}

void RecordingExtras::handleClick(QPointF global)
{
    if (m_paused || !m_compositor->autoZoom())
        return;
    if (const auto pixel = m_compositor->cursorPixel(global))
        m_compositor->setActivity(*pixel, m_needs.clock());
}

void RecordingExtras::handleKey(const KeyPress &key)
{
    if (m_paused)
        return;
    const KeystrokeNaming::Outcome outcome = KeystrokeNaming::describe(key, masksTyping());
    if (m_keys && outcome.entry && (m_focus || !outcome.plain))
        m_keys->type(outcome.entry->text, outcome.entry->typed);
    // Shortcuts (Ctrl, Alt, Super) never move the zoom.
    if (outcome.plain && m_compositor->autoZoom())
        focusCaret();
}

void RecordingExtras::focusCaret()
{
    const double now = m_needs.clock();
    if (now - m_lastCaretQuery <= caretInterval)
        return;
    m_lastCaretQuery = now;
    if (!m_caret)
        return;
    if (const auto pixel = m_compositor->cursorPixel(m_caret->center()))
        m_compositor->setActivity(*pixel, now);
}

void RecordingExtras::handlePointer(QPointF global)
{
    m_compositor->setPointer(global);
}

} // namespace quillo
