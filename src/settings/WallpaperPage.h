// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QList>
#include <QWidget>

#include <array>

namespace quillo {

class ColorWell;
class HSegmented;
class HSlider;
class SettingBinding;
class SettingsGroup;
class SettingsRow;
class SettingsText;
class SwatchTile;

// The backdrop of window captures: transparent or on a wallpaper, where the wallpaper comes from, the space
// around the window and whether its shadow is captured.
class WallpaperPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::array<quint32, 6> colors{0xDDD6FE, 0xFBCFE8, 0xA5F3FC,
                                                   0xFDE68A, 0xBBF7D0, 0x18181B};
    static constexpr int paddingSliderWidth = 240;

    explicit WallpaperPage(const SettingsPageContext &context, QWidget *parent = nullptr);

    HSegmented *sourceControl() const { return m_source; }
    SettingsRow *imageRow() const { return m_imageRow; }
    SettingsText *imageName() const { return m_imageName; }
    SettingsRow *colorRow() const { return m_colorRow; }
    const QList<ColorWell *> &colorWells() const { return m_wells; }
    SwatchTile *wallpaperTile() const { return m_withWallpaper; }
    SwatchTile *transparentTile() const { return m_transparent; }
    HSlider *paddingSlider() const { return m_padding; }

    // The file name shown for the custom picture.
    static QString imageLabel(const std::optional<QString> &path);

private:
    SettingsGroup *makeBackground();
    SettingsGroup *makeSpacing();
    SettingsRow *makeImageRow();
    SettingsRow *makeColorRow();
    SettingsRow *makeTilesRow();
    void showValues();

    SettingsPageContext m_context;
    SettingBinding *m_mode;
    SettingBinding *m_image;
    SettingBinding *m_color;
    SettingBinding *m_background;
    SettingBinding *m_paddingValue;
    HSegmented *m_source = nullptr;
    SettingsRow *m_imageRow = nullptr;
    SettingsText *m_imageName = nullptr;
    SettingsRow *m_colorRow = nullptr;
    QList<ColorWell *> m_wells;
    SwatchTile *m_withWallpaper = nullptr;
    SwatchTile *m_transparent = nullptr;
    HSlider *m_padding = nullptr;
};

} // namespace quillo
