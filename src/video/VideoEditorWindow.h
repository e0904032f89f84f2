// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <map>
#include <optional>

class QKeyEvent;
class QLabel;

namespace quillo {

class ProgressRing;
class StyledButton;
class ToastCenter;
class ToastView;
class VideoAnnotationDocument;

// The video editor's window: the toolbar across the top, the stage (the movie's player view, or an animated
// GIF) with the window's toast 60 points above its bottom. The window manager's title bar stays. Ctrl+Z and
// Ctrl+Shift+Z act on the annotation history (also with Caps Lock on) unless a text field has the focus;
// Space plays or pauses. The buttons only report; the controller decides what each does.
class VideoEditorWindow : public QWidget
{
    Q_OBJECT

public:
    enum class Action { trim, redact, reveal, upload, copy, exportGIF, save };
    enum class UndoKey { none, undo, redo };

    static constexpr int toolbarHeight = 48;
    static constexpr int toastBottomMargin = 60;
    static constexpr QSize movieSize{1040, 680};
    static constexpr QSize movieMinimum{780, 420};
    static constexpr QSize gifSize{900, 600};
    static constexpr QSize gifMinimum{560, 420};
    // Room kept around the contents for the window manager's frame: its title bar above, borders elsewhere.
    static constexpr QMargins frameAllowance{8, 40, 8, 8};

    // Where the window goes on a screen whose free area is `visible`, and its least size: the mode's sizes,
    // made smaller where the area is, so that the whole window (timeline and frame included) stays on the
    // screen; centred in the area. position is the frame's top-left, as QWidget::move takes it.
    struct Placement
    {
        QPoint position;
        QSize size;
        QSize minimum;
    };
    static Placement placement(bool isGIF, const QRect &visible);

    // stage: the player area, taken over by the window. undoTarget: none in GIF mode.
    VideoEditorWindow(bool isGIF, ToastCenter &toast, VideoAnnotationDocument *undoTarget, QWidget *stage,
                      QWidget *parent = nullptr);

    bool isGIF() const { return m_isGIF; }
    // Sizes and centres the window for a screen's free area (before it shows).
    void placeOn(const QRect &visible);
    // None for an action the mode leaves out.
    StyledButton *button(Action action) const;
    // The toolbar's actions from left to right.
    QList<Action> toolbarActions() const;
    QWidget *stage() const { return m_stage; }
    QWidget *toolbar() const { return m_toolbar; }
    ToastView *toastView() const { return m_toastView; }
    // A movie's annotation controls, placed after Trim (before Redact), and its timeline under the stage.
    void addAnnotationControls(QWidget *tools, QWidget *timeline);
    QWidget *timeline() const { return m_timeline; }
    // While an export runs: how far it is (0 to 1) and its Cancel button, in the toolbar; none hides them.
    void setExportProgress(std::optional<double> fraction);
    QLabel *exportProgressLabel() const { return m_exportProgress; }
    StyledButton *exportCancelButton() const { return m_exportCancel; }
    // While a redaction scan runs, its ring and "Redacting N%" stand in place of the Redact button.
    void setRedactProgress(std::optional<double> fraction);
    ProgressRing *redactRing() const { return m_redactRing; }
    QLabel *redactProgressLabel() const { return m_redactProgress; }
    // What a key press means for the annotation history.
    static UndoKey undoKeyFor(int key, Qt::KeyboardModifiers modifiers, bool textFieldFocused);
    // A click on a control of the window (a toolbar button, the trim bar, the player controls, the
    // timeline) leaves the keyboard with keys: its tool letters, Delete, Escape and arrows keep working.
    // Tab still reaches the controls, and a text field keeps the keys it takes.
    void keepKeysOn(QWidget *keys);

signals:
    void actionTriggered(Action action);
    void exportCancelRequested();
    void togglePlayRequested();
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeToolbar();
    StyledButton *addButton(Action action, StyledButton *button);
    bool textFieldFocused() const;
    static bool isTextField(const QWidget *widget);
    void giveKeysBack(QWidget *focus);
    void keepToolRowWhole();

    bool m_isGIF;
    QPointer<VideoAnnotationDocument> m_undoTarget;
    QWidget *m_stage;
    QWidget *m_toolbar = nullptr;
    QSize m_minimum;                // the window's own minimum, before the tool row's needs
    int m_widest = QWIDGETSIZE_MAX; // what the screen has room for
    QWidget *m_timeline = nullptr;
    QPointer<QWidget> m_keys;
    // A control that took the focus by a press: the keys go back once the button is released, since a
    // button that loses the focus while held drops its click.
    QPointer<QWidget> m_pressedControl;
    ToastView *m_toastView = nullptr;
    QLabel *m_exportProgress = nullptr;
    ProgressRing *m_exportRing = nullptr;
    ProgressRing *m_redactRing = nullptr;
    QLabel *m_redactProgress = nullptr;
    StyledButton *m_exportCancel = nullptr;
    std::map<Action, StyledButton *> m_buttons;
};

} // namespace quillo
