// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"
#include "shell/ShortcutName.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;

namespace quillo {

class GlobalShortcuts;
class RecordingSession;
class SystemShortcutChecker;

// The capsule control that binds one global shortcut. Clicked, it records the next key combination, checks
// it, and stores it; the shortcuts stay suspended while it records. Refusals and warnings go out through
// message() (the owner shows them). Disable it with setEnabled(false). Where the desktop binds the keys,
// the capsule shows the desktop's own text of the trigger, and a recorded key is proposed to the desktop.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT
    // 0 idle .. 1 recording: the capsule's colours and focus ring follow it with a spring.
    Q_PROPERTY(qreal recordingProgress READ recordingProgress WRITE setRecordingProgress)

public:
    static QString addModifierMessage();
    static QString alreadyUsedMessage(const QString &title);
    static QString systemConflictMessage();
    static QString heldByOtherProgramMessage();
    // Where the desktop binds the keys: a recorded key is only a proposal, and a refusal is the desktop's.
    static QString proposedToDesktopMessage();
    static QString notTakenByDesktopMessage();
    static QString desktopBindingTip();

    ShortcutRecorder(GlobalShortcuts &shortcuts, const SystemShortcutChecker &checker, ShortcutName name,
                     bool large = false, QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    const ShortcutName &name() const { return m_name; }
    bool isRecording() const { return m_recording; }
    std::optional<KeyChord> shortcut() const { return m_shortcut; }
    // What the capsule shows.
    QString labelText() const;
    bool showsClearButton() const;

    // The system beep by default.
    void setBeep(std::function<void()> beep);

    void startRecording();
    // Ends recording without changing the binding.
    void cancelRecording();
    // Removes the binding.
    void clear();
    // One key press while recording.
    void handleKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);

    qreal recordingProgress() const { return m_recordingProgress; }
    void setRecordingProgress(qreal progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void message(const QString &text);
    void recordingChanged(bool recording);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reload();
    void refuse(const QString &text);
    void endSession();
    void setRecording(bool recording);
    void updateAccessibility();
    QRectF capsuleRect() const;
    QRectF clearButtonRect() const;
    QFont labelFont() const;

    GlobalShortcuts &m_shortcuts;
    const SystemShortcutChecker &m_checker;
    ShortcutName m_name;
    bool m_large;
    bool m_recording = false;
    bool m_hover = false;
    qreal m_recordingProgress = 0;
    std::optional<KeyChord> m_shortcut;
    QPointer<RecordingSession> m_session;
    std::function<void()> m_beep;
};

} // namespace quillo
