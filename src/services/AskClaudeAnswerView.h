// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AskClaudeMarkdown.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTextBrowser>

namespace quillo {

// An answer's Markdown as rich text (AskClaudeMarkdown), word-wrapped to the width it is given and as tall as
// its text: it never scrolls by itself, the window around it does. A label reads and lays out its whole text
// at every change and paints all of it at every repaint, however little of a long answer shows; this view
// appends what a streaming answer adds; when earlier text changes (a closing ** turns a run bold) only the
// text since the last update that is still the same is replaced, not the whole answer. It paints only what
// is exposed and measures each width once per text. Links are reported, never followed here.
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

signals:
    void linkActivated(const QString &address);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Replaces what the document holds from position on with the rich text run.
    void replaceFrom(int position, const QString &inlineHtml);
    int endPosition() const;

    // Where the text shown ended after each update: the length of its rich text then, and the document
    // position. Each is a whole rendering's end, so the text can be taken back to it and continued.
    struct Boundary
    {
        qsizetype html;
        int position;
    };

    QString m_inlineHtml;
    QList<Boundary> m_boundaries;
    AskClaudeMarkdown::Progress m_progress;
    mutable QHash<int, int> m_heights;
};

} // namespace quillo
