// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MenuLabelButton.h"

#include <QList>

namespace quillo {

class EditorDocument;
class EditorStyleCommands;

// The magnifier's pop-up: zoom factor, lens shape and the callout switch. Its label is the zoom ("2×"),
// with " · Callout" while the callout is on. Items reflect the document each time the menu opens.
class LensMenu : public MenuLabelButton
{
    Q_OBJECT
public:
    static const QList<double> zoomFactors;
    static constexpr qreal minTitleWidth = 40;

    LensMenu(EditorDocument &document, EditorStyleCommands &commands, QWidget *parent = nullptr);

    // "2×" for whole factors, "1.5×" otherwise.
    static QString zoomFactorLabel(double factor);
    static QString title(double zoom, bool callout);

private:
    void refresh();
    void fillMenu();

    EditorDocument &m_document;
    EditorStyleCommands &m_commands;
};

} // namespace quillo
