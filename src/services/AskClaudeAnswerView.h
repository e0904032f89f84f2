// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AskClaudeMarkdown.h"

#include <QHash>
#include <QString>
#include <QTextBrowser>

namespace quillo {

// An answer's Markdown as rich text (AskClaudeMarkdown), word-wrapped to the width it is given and as tall as
// its text: it never scrolls by itself, the window around it does. A label reads and lays out its whole text
// at every change and paints all of it at every repaint, however little of a long answer shows; this view
// appends what a streaming answer adds (its text is read again only when earlier text changes, as when a
// closing ** turns a run bold), paints only what is exposed and measures each width once per text. Links are
// reported, never followed here.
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
    void append(const QString &inlineHtml);

    QString m_inlineHtml;
    AskClaudeMarkdown::Progress m_progress;
    mutable QHash<int, int> m_heights;
};

} // namespace quillo
