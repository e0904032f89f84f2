// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeAnswerView.h"

#include "services/AskClaudeMarkdown.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace quillo {

namespace {

// The width asked for before the view has one of its own: about a line of text in the window.
constexpr int unplacedWidth = 360;
// Up to this many characters, a width other than the laid-out one is measured exactly on a copy.
constexpr int exactMeasureLimit = 4000;
// A piece cut off a growing paragraph holds this many lines; the paragraph's open end keeps the last
// openLines (a change on a piece's first line may move the line break before it, so that piece is joined
// to the one before and laid out with it).
constexpr int pieceLines = 6;
constexpr int openLines = 2;

// Where a block's second line begins in it: the end of its first line.
int secondLineStart(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    return layout && layout->lineCount() > 1 ? layout->lineAt(1).textStart() : block.length();
}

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
    const Boundary from = m_boundaries.isEmpty() ? Boundary{0, 0} : m_boundaries.constLast();
    m_inlineHtml = std::move(inlineHtml);
    replaceFrom(from, m_progress.htmlSize);
    cutTail();
    m_heights.clear();
    updateGeometry();
}

QString AskClaudeAnswerView::text() const
{
    return AskClaudeMarkdown::paragraph(m_inlineHtml);
}

std::unique_ptr<QTextDocument> AskClaudeAnswerView::wholeDocument() const
{
    std::unique_ptr<QTextDocument> copy(document()->clone());
    joinPieces(*copy, 0, std::numeric_limits<int>::max());
    return copy;
}

void AskClaudeAnswerView::replaceFrom(Boundary from, qsizetype settled)
{
    // The pieces after the text taken back go with it.
    while (!m_pieces.isEmpty() && m_pieces.constLast() > from.position)
        m_pieces.removeLast();
    QTextCursor cursor(document());
    // One edit: the cursor places nothing on its way, and what changed is laid out once, at its end.
    cursor.beginEditBlock();
    if (!m_pieces.isEmpty()) {
        const int cut = m_pieces.constLast() + int(m_pieces.size()) - 1;
        const QTextBlock piece = document()->findBlock(cut + 1);
        if (from.position - m_pieces.constLast() < secondLineStart(piece)) {
            cursor.setPosition(cut);
            cursor.deleteChar();
            m_pieces.removeLast();
        }
    }
    cursor.setPosition(from.position + int(m_pieces.size()));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // What can no longer change is a boundary of its own: when the update ends inside a span still open,
    // the next one takes the text back only to where the span began, not to this update's start.
    QList<qsizetype> ends{m_inlineHtml.size()};
    if (settled > from.html && settled < m_inlineHtml.size())
        ends.prepend(settled);
    for (const qsizetype end : ends) {
        // Not setHtml: it drops a line break at the very start or end of the text, and the text that
        // follows would then join the line before.
        cursor.insertHtml(AskClaudeMarkdown::run(m_inlineHtml.sliced(from.html, end - from.html)));
        from = {end, textLength()};
        m_boundaries.append(from);
    }
    cursor.endEditBlock();
}

void AskClaudeAnswerView::cutTail()
{
    const QTextBlock tail = document()->lastBlock();
    // Lays the block out if it is not yet.
    document()->documentLayout()->blockBoundingRect(tail);
    const QTextLayout *layout = tail.layout();
    const int lines = layout ? layout->lineCount() : 0;
    // Not a right-to-left paragraph: a piece's last line keeps its trailing space in its width where the
    // paragraph's inner lines do not, and would stand a space's width off the right edge.
    if (lines < pieceLines + openLines || tail.textDirection() == Qt::RightToLeft)
        return;
    QList<int> cuts;
    for (int line = pieceLines; line <= lines - openLines; line += pieceLines)
        cuts << tail.position() + layout->lineAt(line).textStart();
    // A piece stays left to right even where its own text begins with right-to-left words.
    QTextBlockFormat format = tail.blockFormat();
    format.setLayoutDirection(Qt::LeftToRight);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (qsizetype i = cuts.size() - 1; i >= 0; --i) {
        cursor.setPosition(cuts[i]);
        cursor.insertBlock(format);
    }
    cursor.endEditBlock();
    const int before = int(m_pieces.size());
    for (const int cut : cuts)
        m_pieces << cut - before;
}

void AskClaudeAnswerView::joinPieces(QTextDocument &copy, int from, int to) const
{
    QTextCursor cursor(&copy);
    cursor.beginEditBlock();
    for (qsizetype i = m_pieces.size() - 1; i >= 0; --i) {
        const int cut = m_pieces[i] + int(i);
        if (cut < from || cut >= to)
            continue;
        cursor.setPosition(cut - from);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
}

void AskClaudeAnswerView::joinAllPieces()
{
    if (m_pieces.isEmpty())
        return;
    joinPieces(*document(), 0, std::numeric_limits<int>::max());
    m_pieces.clear();
}

int AskClaudeAnswerView::textLength() const
{
    return document()->characterCount() - 1 - int(m_pieces.size());
}

QMimeData *AskClaudeAnswerView::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(selection.selection());
    joinPieces(copy, selection.selectionStart(), selection.selectionEnd());
    auto *data = new QMimeData;
    data->setHtml(copy.toHtml());
    data->setText(copy.toPlainText());
    return data;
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
    const std::unique_ptr<QTextDocument> measured = wholeDocument();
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
    // The pieces were cut where lines wrapped at the old width.
    if (event->size().width() != event->oldSize().width())
        joinAllPieces();
    QTextBrowser::resizeEvent(event);
    // As tall as its text, it has nothing to scroll; a height not yet grown to a new text must not scroll it.
    verticalScrollBar()->setValue(0);
    // The text is laid out at the new width now: its measured height replaces any estimate given for it.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

void AskClaudeAnswerView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        joinAllPieces();
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_heights.clear();
        updateGeometry();
    }
}

} // namespace quillo
