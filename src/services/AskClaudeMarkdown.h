// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace quillo::AskClaudeMarkdown {

// An answer's inline Markdown as rich text for a label: code spans, strong, emphasis, strike-through and
// links; block syntax (headings, lists) stays literal, as do line breaks and spacing. Everything else is
// escaped, so no HTML of the answer gets through; links become anchors only for http(s) addresses, and
// image syntax stays text (nothing is loaded).
QString toHtml(QStringView markdown);

// The pieces of toHtml: the rich text of the inline Markdown alone; that text as the answer's paragraph
// (toHtml is paragraph(inlineHtml(markdown))); and as a run of text to append to that paragraph, with the
// same spacing kept.
QString inlineHtml(QStringView markdown);

// What inlineHtml learnt of a text that may grow at its end: up to `at` characters of text, the rich text
// is the first htmlSize characters of html, whatever follows.
struct Progress
{
    QString text;
    QString html;
    qsizetype at = 0;
    qsizetype htmlSize = 0;
};
// inlineHtml of a text that grew since progress was taken: read again only from where what came before could
// still change (an opened span waiting for its end); progress is brought up to date.
QString inlineHtml(QStringView markdown, Progress &progress);
QString paragraph(const QString &inlineHtml);
QString run(const QString &inlineHtml);

} // namespace quillo::AskClaudeMarkdown
