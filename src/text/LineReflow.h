// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextRecognizer.h"

#include <QList>
#include <QString>

namespace quillo {

// Rebuilds running text from the recogniser's visual lines: lines of one row and wrapped lines of one block
// are joined with a space, a line break stays after sentence-ending punctuation, and a vertical gap between
// lines becomes a paragraph break ("\n\n") unless the neighbouring lines keep the same distance (a tall line
// height, not a paragraph). Only the boxes' vertical extents are compared, as ratios, so
// normalised and pixel boxes give the same text. Hyphens are left alone and no white space is trimmed.
class LineReflow
{
public:
    LineReflow() = delete;

    static QString reflowRecognizedLines(const QList<TextRecognizer::Line> &lines);
    // Whether the last user-perceived character of text is one of ".!?:;。！？" (canonically equivalent).
    static bool endsSentence(const QString &text);

private:
    static QString rowsAndBlocks(const QList<TextRecognizer::Line> &lines);
    static QString separatorBetween(const QRectF &previous, const QRectF &current);
    // Whether line i lies at about the distance below line i - 1 that the lines near it keep (then a gap
    // that looks like a paragraph break is only a tall line height).
    static bool atTheBlocksPitch(const QList<TextRecognizer::Line> &lines, qsizetype i);
    static QString rejoinBlock(const QString &block);
};

} // namespace quillo
