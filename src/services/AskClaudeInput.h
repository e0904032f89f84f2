// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

namespace quillo {

// The question field: plain, borderless, one line high growing to four as the text wraps or breaks.
// Return submits; Shift+Return breaks the line.
class AskClaudeInput : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int maxLines = 4;

    explicit AskClaudeInput(QWidget *parent = nullptr);

    int shownLines() const;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
};

} // namespace quillo
