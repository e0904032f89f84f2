// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LineReflow.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>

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
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString separator = separatorBetween(lines[i - 1].box, lines[i].box);
        if (separator == paragraphBreak && atTheBlocksPitch(lines, i))
            separator = lineBreak;
        text += separator + lines[i].text;
    }
    return text;
}

namespace {

// How far the middle of line i lies below that of line i - 1; none for lines of one row or out of order,
// or lines of clearly different sizes (a heading over its text).
std::optional<double> pitchAt(const QList<TextRecognizer::Line> &lines, qsizetype i)
{
    const QRectF &previous = lines[i - 1].box;
    const QRectF &current = lines[i].box;
    const double pitch = current.center().y() - previous.center().y();
    const double smaller = std::min(previous.height(), current.height());
    const double larger = std::max(previous.height(), current.height());
    if (pitch < 0.5 * previous.height() || !(smaller > 0) || larger > 1.5 * smaller)
        return std::nullopt;
    return pitch;
}

} // namespace

bool LineReflow::atTheBlocksPitch(const QList<TextRecognizer::Line> &lines, qsizetype i)
{
    // Line boxes hug the ink, so at the line heights of ordinary web text (1.5 and more) the gap between two
    // wrapped lines alone passes for a paragraph break. The distance of the neighbouring lines tells them
    // apart: a paragraph break lies clearly further apart than the lines around it.
    constexpr qsizetype reach = 3;
    const std::optional<double> pitch = pitchAt(lines, i);
    if (!pitch)
        return false;
    std::optional<double> usual;
    for (qsizetype j = std::max<qsizetype>(1, i - reach); j <= std::min(lines.size() - 1, i + reach); ++j) {
        const std::optional<double> other = j == i ? std::nullopt : pitchAt(lines, j);
        const double height = lines[j].box.height();
        if (other && height < 1.5 * lines[i].box.height() && lines[i].box.height() < 1.5 * height)
            usual = usual ? std::min(*usual, *other) : *other;
    }
    return usual && *pitch <= 1.25 * *usual;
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
