// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LineReflow.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <cmath>

namespace quillo {

namespace {

const QString space = QStringLiteral(" ");
const QString lineBreak = QStringLiteral("\n");
const QString paragraphBreak = QStringLiteral("\n\n");

} // namespace

QString LineReflow::reflowRecognizedLines(const QList<TextRecognizer::Line> &lines)
{
    if (lines.isEmpty())
        return {};
    QStringList blocks = rowsAndBlocks(lines).split(paragraphBreak);
    for (QString &block : blocks)
        block = rejoinBlock(block);
    return blocks.join(paragraphBreak);
}

QString LineReflow::rowsAndBlocks(const QList<TextRecognizer::Line> &lines)
{
    QString text = lines.first().text;
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += separatorBetween(lines[i - 1].box, lines[i].box) + lines[i].text;
    return text;
}

QString LineReflow::separatorBetween(const QRectF &previous, const QRectF &current)
{
    // Ratios written as exactly 0.5 or 0.6 are not exact in binary (nor are normalised edges): a value
    // within this fraction of the threshold counts as on it.
    constexpr double slack = 1e-9;
    const double rise = std::abs(current.center().y() - previous.center().y());
    if (rise < 0.5 * previous.height() * (1 - slack))
        return space;
    const double gap = current.top() - previous.bottom();
    const double smaller = current.height() < previous.height() ? current.height() : previous.height();
    return 0.6 * smaller * (1 + slack) < gap ? paragraphBreak : lineBreak;
}

QString LineReflow::rejoinBlock(const QString &block)
{
    QString text;
    const QStringList pieces = block.split(lineBreak);
    for (const QString &piece : pieces) {
        if (text.isEmpty())
            text = piece;
        else
            text += (endsSentence(text) ? lineBreak : space) + piece;
    }
    return text;
}

bool LineReflow::endsSentence(const QString &text)
{
    if (text.isEmpty())
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.toEnd();
    const qsizetype start = graphemes.toPreviousBoundary();
    const QString last = text.mid(start < 0 ? 0 : start).normalized(QString::NormalizationForm_C);
    return last.size() == 1 && QStringView(u".!?:;\u3002\uFF01\uFF1F").contains(last.front());
}

} // namespace quillo
