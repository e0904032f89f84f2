// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindow.h"

#include "editor/EditorWindowController.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace quillo {

EditorWindow::EditorWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void EditorWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content)
        m_layout->removeWidget(m_content);
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_controller &&
        (m_controller->handleKeyEquivalent(*event) || m_controller->handleUnusedKey(*event))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (m_controller && !m_controller->windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_controller)
        m_controller->windowWillClose();
}

} // namespace quillo
