// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QColorDialog;
class QLineEdit;

namespace quillo {

class BackgroundImageTile;
class BackgroundRecipeEditor;
class ColorWell;
class GradientSwatch;
class HToggle;
class ImageFileChooser;
class ToastCenter;

// The detail area under the source picker; its content follows the recipe's source: the gradient grid,
// the colour swatches with the hex row, the picture tiles with "Choose Image…" and Blur, or a note.
class BackgroundPanelSource : public QWidget
{
    Q_OBJECT

public:
    // Which display's desktop picture the previews show (none: the primary one).
    using DisplayOf = std::function<std::optional<quint32>()>;

    static const QList<quint32> &swatchColors(); // two rows of eight
    static QString hexText(quint32 color);       // "#8B5CF6"

    BackgroundPanelSource(BackgroundRecipeEditor &editor, ImageFileChooser &chooser, ToastCenter &toasts,
                          DisplayOf displayOf, QWidget *parent = nullptr);

    QList<GradientSwatch *> gradientSwatches() const { return m_gradients; }
    QList<ColorWell *> colorSwatches() const { return m_swatches; }
    QLineEdit *hexField() const { return m_hex; }
    QList<BackgroundImageTile *> imageTiles() const { return m_tiles; }
    HToggle *blurSwitch() const { return m_blur; }
    QWidget *page(BackgroundPresetData::Source source) const { return m_pages.at(int(source)); }
    // The panel is shown anew: half-typed hex text gives way to the recipe's colour.
    void startAfresh();

    // The picker's actions, also reached by the controls.
    void pickGradient(int index);
    void pickColor(quint32 color);
    void commitHex();
    void selectImageKind(const BackgroundImageTile &tile);
    void chooseImage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeGradientGrid();
    QWidget *makeColorControls();
    QWidget *makeHexRow();
    QWidget *makeImageControls();
    QWidget *makeNote();
    void refresh();
    void refreshGradients();
    void refreshColors();
    void refreshTiles();
    void openColorDialog();

    BackgroundRecipeEditor &m_editor;
    ImageFileChooser &m_chooser;
    ToastCenter &m_toasts;
    DisplayOf m_displayOf;
    QList<QWidget *> m_pages; // by source
    QList<GradientSwatch *> m_gradients;
    QList<ColorWell *> m_swatches;
    QWidget *m_preview = nullptr;
    QLineEdit *m_hex = nullptr;
    QAbstractButton *m_systemWell = nullptr;
    QColorDialog *m_colorDialog = nullptr;
    QList<BackgroundImageTile *> m_tiles;
    HToggle *m_blur = nullptr;
    // The colour the hex text was last written from; none while the colour controls are not shown.
    std::optional<quint32> m_syncedHex;
};

} // namespace quillo
