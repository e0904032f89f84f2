// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace quillo {

class EditorWindowController;

// The top-level window of one editor. It owns no state: its controller decides whether it may close and
// runs its key equivalents. Command keys the focused widget leaves unused (a text field keeps copy, paste,
// cut, select all and undo) reach the controller here.
class EditorWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EditorWindow(QWidget *parent = nullptr);

    EditorWindowController *controller() const { return m_controller; }
    void setController(EditorWindowController *controller) { m_controller = controller; }

    // The one place the window's content is set: the canvas's scroll view now, the chrome wrapping it later.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<EditorWindowController> m_controller;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
};

} // namespace quillo
