// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QLabel>
#include <QString>

namespace quillo {

// The answer's rich text, word-wrapped to the width it is given. A plain word-wrapped label lays its whole
// text out again for its minimum size (at no width, one word a line, and at no limit) each time the text
// changes, and keeps only the last width it measured while the layouts above it ask for several in one
// pass; on a long answer streaming in, those layouts were most of the interface thread's time. This one
// measures each width once per text and takes its hints from those measurements.
class AskClaudeAnswerLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    mutable QString m_measuredText;
    mutable QHash<int, int> m_heights;
};

} // namespace quillo
