// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeAnswerLabel.h"

namespace quillo {

namespace {

// The width asked for before the label has one of its own: about a line of text in the window.
constexpr int unplacedWidth = 360;

} // namespace

QSize AskClaudeAnswerLabel::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : unplacedWidth;
    return {width, heightForWidth(width)};
}

QSize AskClaudeAnswerLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom() + fontMetrics().height()};
}

int AskClaudeAnswerLabel::heightForWidth(int width) const
{
    if (text() != m_measuredText) {
        m_measuredText = text();
        m_heights.clear();
    }
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    const int height = QLabel::heightForWidth(width);
    m_heights.insert(width, height);
    return height;
}

} // namespace quillo
