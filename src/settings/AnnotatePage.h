// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QWidget>

class QHBoxLayout;

namespace quillo {

class EditorPreferences;

// The annotation editor's defaults (ink, favourite inks, stroke, arrow style, last tool), its drawing and
// canvas options and its window's behaviour.
class AnnotatePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxFavorites = 6;

    explicit AnnotatePage(const SettingsPageContext &context, QWidget *parent = nullptr);

private:
    QWidget *makeInkSwatches();
    QWidget *makeFavorites();
    void showFavorites();

    EditorPreferences &m_editor;
    QHBoxLayout *m_favorites = nullptr;
};

} // namespace quillo
