// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeAnswerView.h"

#include "services/AskClaudeMarkdown.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace quillo {

namespace {

// The width asked for before the view has one of its own: about a line of text in the window.
constexpr int unplacedWidth = 360;

} // namespace

AskClaudeAnswerView::AskClaudeAnswerView(QWidget *parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // The text starts where the view starts, as a label's does.
    document()->setDocumentMargin(0);
    setFocusPolicy(Qt::StrongFocus);
    // The window's background shows through, as behind a label.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { emit linkActivated(url.toString(QUrl::FullyEncoded)); });
}

void AskClaudeAnswerView::setMarkdown(const QString &markdown)
{
    QString inlineHtml = AskClaudeMarkdown::inlineHtml(markdown);
    if (inlineHtml == m_inlineHtml)
        return;
    if (!m_inlineHtml.isEmpty() && inlineHtml.startsWith(m_inlineHtml))
        append(inlineHtml.sliced(m_inlineHtml.size()));
    else
        setHtml(AskClaudeMarkdown::paragraph(inlineHtml));
    m_inlineHtml = std::move(inlineHtml);
    m_heights.clear();
    updateGeometry();
}

QString AskClaudeAnswerView::text() const
{
    return AskClaudeMarkdown::paragraph(m_inlineHtml);
}

void AskClaudeAnswerView::append(const QString &inlineHtml)
{
    // What was shown stays as it is: only the new end is read, and only its paragraph laid out again.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertHtml(AskClaudeMarkdown::run(inlineHtml));
}

QSize AskClaudeAnswerView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : unplacedWidth;
    return {width, heightForWidth(width)};
}

QSize AskClaudeAnswerView::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom() + fontMetrics().height()};
}

int AskClaudeAnswerView::heightForWidth(int width) const
{
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    const QMargins margins = contentsMargins();
    const qreal textWidth = width - margins.left() - margins.right();
    qreal height = 0;
    if (qFuzzyCompare(document()->textWidth(), textWidth)) {
        // The width the text is laid out at already: no second layout.
        height = document()->size().height();
    } else {
        const std::unique_ptr<QTextDocument> measured(document()->clone());
        measured->setTextWidth(textWidth);
        height = measured->size().height();
    }
    const int total = int(std::ceil(height)) + margins.top() + margins.bottom();
    m_heights.insert(width, total);
    return total;
}

void AskClaudeAnswerView::wheelEvent(QWheelEvent *event)
{
    // Scrolling (and zooming, with Control) belongs to the window around the answer.
    event->ignore();
}

void AskClaudeAnswerView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // As tall as its text, it has nothing to scroll; a height not yet grown to a new text must not scroll it.
    verticalScrollBar()->setValue(0);
}

void AskClaudeAnswerView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_heights.clear();
        updateGeometry();
    }
}

} // namespace quillo
