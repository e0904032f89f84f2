// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeInput.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>

namespace quillo {

AskClaudeInput::AskClaudeInput(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    // The field grows instead; past four lines it scrolls with the cursor.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(2);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &AskClaudeInput::fitHeight);
    fitHeight();
}

int AskClaudeInput::shownLines() const
{
    // The plain text layout measures its height in lines.
    const int lines = int(document()->documentLayout()->documentSize().height());
    return std::clamp(lines, 1, maxLines);
}

void AskClaudeInput::fitHeight()
{
    const int margins =
        int(2 * document()->documentMargin()) + contentsMargins().top() + contentsMargins().bottom();
    setFixedHeight(shownLines() * fontMetrics().lineSpacing() + margins);
}

void AskClaudeInput::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void AskClaudeInput::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

} // namespace quillo
