// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeAnswerView.h"

#include "services/AskClaudeMarkdown.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillo {

namespace {

// The width asked for before the view has one of its own: about a line of text in the window.
constexpr int unplacedWidth = 360;
// Up to this many characters, a width other than the laid-out one is measured exactly on a copy.
constexpr int exactMeasureLimit = 4000;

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
    QString inlineHtml = AskClaudeMarkdown::inlineHtml(markdown, m_progress);
    if (inlineHtml == m_inlineHtml)
        return;
    // The newest rendering the new text still begins with: everything shown up to it stays as it is.
    const auto differing =
        std::mismatch(m_inlineHtml.cbegin(), m_inlineHtml.cend(), inlineHtml.cbegin(), inlineHtml.cend());
    const qsizetype same = differing.first - m_inlineHtml.cbegin();
    while (!m_boundaries.isEmpty() && m_boundaries.constLast().html > same)
        m_boundaries.removeLast();
    if (m_boundaries.isEmpty()) {
        setHtml(AskClaudeMarkdown::paragraph(inlineHtml));
    } else {
        const Boundary from = m_boundaries.constLast();
        replaceFrom(from.position, inlineHtml.sliced(from.html));
    }
    m_boundaries.append({inlineHtml.size(), endPosition()});
    m_inlineHtml = std::move(inlineHtml);
    m_heights.clear();
    updateGeometry();
}

QString AskClaudeAnswerView::text() const
{
    return AskClaudeMarkdown::paragraph(m_inlineHtml);
}

void AskClaudeAnswerView::replaceFrom(int position, const QString &inlineHtml)
{
    // Only the end is read, and only its paragraph laid out again.
    QTextCursor cursor(document());
    // One edit: the cursor places nothing on its way, and the paragraph is laid out once, at its end.
    cursor.beginEditBlock();
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (!inlineHtml.isEmpty())
        cursor.insertHtml(AskClaudeMarkdown::run(inlineHtml));
    cursor.endEditBlock();
}

int AskClaudeAnswerView::endPosition() const
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    return end.position();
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
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    const int laidOutWidth = int(document()->textWidth());
    if (laidOutWidth == textWidth) {
        // The width the text is laid out at already: no second layout.
        const int height = int(std::ceil(document()->size().height())) + margins.top() + margins.bottom();
        m_heights.insert(width, height);
        return height;
    }
    if (laidOutWidth > 0 && document()->characterCount() > exactMeasureLimit) {
        // A long text's wrapped height goes about inversely with the width. A scroll area asks at its width
        // without the scroll bar while the text is laid out beside it, at every change: laying the text out
        // at both widths would double the cost of a redraw. Not kept: once the view takes that width, the
        // text is laid out at it and measured.
        const double laidOutHeight = document()->size().height();
        return int(std::ceil(laidOutHeight * laidOutWidth / textWidth)) + margins.top() + margins.bottom();
    }
    const std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(textWidth);
    const int height = int(std::ceil(measured->size().height())) + margins.top() + margins.bottom();
    m_heights.insert(width, height);
    return height;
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
    // The text is laid out at the new width now: its measured height replaces any estimate given for it.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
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
