// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/OverlayIntent.h"

#include <QWidget>

#include <functional>

namespace quillo {

// The buttons under an adjustable area selection, and in their large (touch) form at a window picked by
// touch: Capture, Copy, Annotate, Ask Claude and cancel. Carries 16 points of transparent room around its
// visible part.
class OverlayActionBar : public QWidget
{
    Q_OBJECT
public:
    // available: whether an action's intent works in this build (the editor, Ask Claude); empty: all do.
    explicit OverlayActionBar(bool large, std::function<bool(OverlayIntent)> available = {},
                              QWidget *parent = nullptr);

    bool isLarge() const { return m_large; }
    // The buttons' texts, left to right.
    QStringList buttonTexts() const;

signals:
    void capture();
    void copy();
    void annotate();
    void askClaude();
    void cancel();

private:
    bool m_large;
};

} // namespace quillo
