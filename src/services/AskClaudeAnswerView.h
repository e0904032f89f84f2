// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AskClaudeMarkdown.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTextBrowser>

#include <memory>

class QTextDocument;

namespace quillo {

// An answer's Markdown as rich text (AskClaudeMarkdown), word-wrapped to the width it is given and as tall as
// its text: it never scrolls by itself, the window around it does. A label reads and lays out its whole text
// at every change and paints all of it at every repaint, however little of a long answer shows; this view
// appends what a streaming answer adds; when earlier text changes (a closing ** turns a run bold) only the
// text since the last update that is still the same is replaced, not the whole answer. A paragraph is laid
// out whole at every change of it, so the growing last one is cut, at the starts of its laid-out lines, into
// pieces (blocks of the document) of a few lines each: a change lays out only the open end and at most the
// piece before it (a right-to-left paragraph is not cut: its pieces' last lines would stand a space off the
// edge). The cuts hold for the width they were made at; a new width or font joins the pieces again, and
// copying leaves them out. It paints only what is exposed and measures each width once per text.
// Links are reported, never followed here.
class AskClaudeAnswerView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit AskClaudeAnswerView(QWidget *parent = nullptr);

    void setMarkdown(const QString &markdown);
    // The rich text shown: AskClaudeMarkdown::toHtml of the Markdown.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // A copy of the document shown with its pieces joined: the answer's paragraphs as a single layout
    // would hold them.
    std::unique_ptr<QTextDocument> wholeDocument() const;

signals:
    void linkActivated(const QString &address);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    struct Boundary;
    // Replaces what the document holds from a boundary on with the rich text that follows it, and notes the
    // new boundaries: the end, and before it the end of what can no longer change (settled, in the rich
    // text) when that lies in between.
    void replaceFrom(Boundary from, qsizetype settled);
    // Cuts the last paragraph's settled lines off into pieces.
    void cutTail();
    // Removes the cuts that lie between from and to (document positions) from a copy of that range.
    void joinPieces(QTextDocument &copy, int from, int to) const;
    void joinAllPieces();
    // Where the answer's text ends: the document's length without the cuts.
    int textLength() const;

    // Where the text shown ended after each update, and where its settled part ended: the length of its rich
    // text then, and the position in the answer's text (pieces' cuts not counted). Each is a whole
    // rendering's end, so the text can be taken back to it and continued.
    struct Boundary
    {
        qsizetype html;
        int position;
    };

    QString m_inlineHtml;
    QList<Boundary> m_boundaries;
    AskClaudeMarkdown::Progress m_progress;
    // Where each piece after a cut begins in the answer's text, in order. The document holds a block
    // separator before each, at that position plus the number of cuts before it.
    QList<int> m_pieces;
    mutable QHash<int, int> m_heights;
};

} // namespace quillo
