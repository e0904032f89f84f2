// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanelSource.h"

#include "annotation/EditorDocument.h"
#include "backgrounds/BackgroundImageTile.h"
#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/GradientSwatch.h"
#include "backgrounds/ImageFileChooser.h"
#include "backgrounds/PanelLabel.h"
#include "backgrounds/TrimCache.h"
#include "core/MeshGradientPreset.h"
#include "ui/ColorWell.h"
#include "ui/GhostButtonStyle.h"
#include "ui/HToggle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QConicalGradient>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace quillo {

namespace {

using Source = BackgroundPresetData::Source;
using ImageKind = BackgroundPresetData::ImageKind;

constexpr int swatchesPerRow = 8;

// The hex row's rounded field and the colour square in it, drawn in the theme's colours.
class HexFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::separator(), 1));
        painter.setBrush(Theme::field());
        painter.drawRoundedRect(frame, 8, 8);
    }
};

// The recipe's colour in the hex row: a rounded square, or the round button that opens the full colour
// picker (the colour inside a ring of hues).
class ColorChip : public QAbstractButton
{
public:
    enum class Shape { square, picker };

    ColorChip(Shape shape, QWidget *parent) : QAbstractButton(parent), m_shape(shape)
    {
        setFixedSize(22, 22);
        if (shape == Shape::picker)
            setCursor(Qt::PointingHandCursor);
        else
            setFocusPolicy(Qt::NoFocus);
    }
    void setColor(quint32 color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_shape == Shape::square) {
            painter.setPen(QPen(Theme::separator(), 1));
            painter.setBrush(Theme::colorFromHex(m_color));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
            return;
        }
        const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
        QConicalGradient hues(outer.center(), 90);
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.f, 0.8f, 1.f));
        painter.setPen(Qt::NoPen);
        painter.setBrush(hues);
        painter.drawEllipse(outer);
        painter.setBrush(Theme::colorFromHex(m_color));
        painter.setPen(QPen(Theme::background(), 1.5));
        painter.drawEllipse(outer.adjusted(4, 4, -4, -4));
    }

private:
    Shape m_shape;
    quint32 m_color = 0;
};

} // namespace

const QList<quint32> &BackgroundPanelSource::swatchColors()
{
    static const QList<quint32> colors = {
        0xEF4444, 0xF97316, 0xEAB308, 0x22C55E, 0x06B6D4, 0x3B82F6, 0x8B5CF6, 0xEC4899,
        0xFECACA, 0xFED7AA, 0xFEF08A, 0xBBF7D0, 0xA5F3FC, 0xBFDBFE, 0xDDD6FE, 0xFBCFE8,
    };
    return colors;
}

QString BackgroundPanelSource::hexText(quint32 color)
{
    return QStringLiteral("#%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

BackgroundPanelSource::BackgroundPanelSource(BackgroundRecipeEditor &editor, ImageFileChooser &chooser,
                                             ToastCenter &toasts, DisplayOf displayOf, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_chooser(chooser), m_toasts(toasts),
      m_displayOf(std::move(displayOf))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = {makeGradientGrid(), makeColorControls(), makeImageControls(), makeNote()};
    for (QWidget *page : std::as_const(m_pages))
        column->addWidget(page);
    connect(&m_editor, &BackgroundRecipeEditor::recipeChanged, this, &BackgroundPanelSource::refresh);
    connect(&m_editor.pictures(), &BackgroundRenderer::pictureArrived, this,
            &BackgroundPanelSource::refreshTiles);
    refresh();
}

QWidget *BackgroundPanelSource::makeGradientGrid()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const QList<MeshGradientPreset> &presets = MeshGradientPreset::all();
    for (int i = 0; i < presets.size(); ++i) {
        auto *swatch = new GradientSwatch(presets[i].stops, presets[i].name, page);
        connect(swatch, &GradientSwatch::clicked, this, [this, i] { pickGradient(i); });
        grid->addWidget(swatch, i / 4, i % 4);
        m_gradients.append(swatch);
    }
    return page;
}

QWidget *BackgroundPanelSource::makeColorControls()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QList<quint32> &colors = swatchColors();
    for (int row = 0; row < colors.size() / swatchesPerRow; ++row) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        line->addStretch(1);
        for (int i = 0; i < swatchesPerRow; ++i) {
            const quint32 color = colors[row * swatchesPerRow + i];
            auto *well = new ColorWell(color, color == m_editor.recipe().colorHex, 24, page);
            connect(well, &ColorWell::clicked, this, [this, color] { pickColor(color); });
            line->addWidget(well);
            m_swatches.append(well);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    column->addWidget(makeHexRow());
    return page;
}

QWidget *BackgroundPanelSource::makeHexRow()
{
    auto *frame = new HexFrame(this);
    frame->setFixedHeight(32);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    auto *square = new ColorChip(ColorChip::Shape::square, frame);
    m_preview = square;
    m_hex = new QLineEdit(frame);
    m_hex->setFrame(false);
    m_hex->setPlaceholderText(QStringLiteral("#8B5CF6"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(Theme::systemFont(12.5).pointSizeF());
    mono.setWeight(QFont::Medium);
    m_hex->setFont(mono);
    m_hex->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_hex->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    connect(m_hex, &QLineEdit::returnPressed, this, &BackgroundPanelSource::commitHex);
    m_systemWell = new ColorChip(ColorChip::Shape::picker, frame);
    m_systemWell->setToolTip(tr("Other Colors…"));
    m_systemWell->setAccessibleName(tr("Other Colors…"));
    connect(m_systemWell, &QAbstractButton::clicked, this, &BackgroundPanelSource::openColorDialog);
    row->addWidget(square);
    row->addWidget(m_hex, 1);
    row->addWidget(m_systemWell);
    return frame;
}

QWidget *BackgroundPanelSource::makeImageControls()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    tiles->addStretch(1);
    const bool customBlur = m_editor.recipe().wallpaperBlur;
    m_tiles = {new BackgroundImageTile(tr("Wallpaper"), ImageKind::wallpaper, false, page),
               new BackgroundImageTile(tr("Blurred"), ImageKind::wallpaper, true, page),
               new BackgroundImageTile(tr("Custom"), ImageKind::custom, customBlur, page)};
    for (BackgroundImageTile *tile : std::as_const(m_tiles)) {
        connect(tile, &BackgroundImageTile::clicked, this, [this, tile] { selectImageKind(*tile); });
        tiles->addWidget(tile);
    }
    tiles->addStretch(1);
    column->addLayout(tiles);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *choose =
        new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Choose Image…"), page);
    connect(choose, &StyledButton::clicked, this, &BackgroundPanelSource::chooseImage);
    row->addWidget(choose);
    row->addStretch(1);
    row->addWidget(new PanelLabel(tr("Blur"), 13, QFont::Normal, PanelLabel::Tone::secondary, page));
    m_blur = new HToggle(QString(), page);
    m_blur->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_blur->setAccessibleName(tr("Blur"));
    connect(m_blur, &HToggle::clicked, this, [this](bool on) {
        m_editor.apply(tr("Blur Background"), [on](BackgroundPresetData &r) { r.wallpaperBlur = on; });
    });
    row->addWidget(m_blur);
    column->addLayout(row);
    return page;
}

QWidget *BackgroundPanelSource::makeNote()
{
    auto *note = new PanelLabel(tr("Transparent — padding, corners and shadow still apply."), 11,
                                QFont::Normal, PanelLabel::Tone::secondary, this);
    note->setWordWrap(true);
    return note;
}

void BackgroundPanelSource::pickGradient(int index)
{
    m_editor.apply(tr("Gradient"), [index](BackgroundPresetData &r) {
        r.gradientIndex = index;
        r.matchBackground = false;
    });
}

void BackgroundPanelSource::pickColor(quint32 color)
{
    m_editor.apply(tr("Color"), [color](BackgroundPresetData &r) { r.colorHex = color; });
}

void BackgroundPanelSource::commitHex()
{
    // Text that is no colour stays as typed, for the user to correct. An applied colour is selected: the
    // field keeps the keyboard, and the next colour typed replaces it instead of being appended to it.
    if (const std::optional<quint32> color = Theme::parseHex(m_hex->text())) {
        pickColor(*color);
        m_hex->selectAll();
    }
}

void BackgroundPanelSource::selectImageKind(const BackgroundImageTile &tile)
{
    if (tile.kind() == ImageKind::custom && !m_editor.recipe().customImagePath) {
        chooseImage();
        return;
    }
    const ImageKind kind = tile.kind();
    const bool blur = tile.blur();
    m_editor.apply(tr("Background Image"), [kind, blur](BackgroundPresetData &r) {
        r.imageKind = kind;
        if (kind != ImageKind::custom)
            r.wallpaperBlur = blur;
    });
}

void BackgroundPanelSource::chooseImage()
{
    const QPointer<BackgroundPanelSource> alive(this);
    const std::optional<QString> path = m_chooser.chooseImage(window());
    // The dialog ran its own event loop: the editor may have closed meanwhile.
    if (!alive || !path)
        return;
    BackgroundPresetData candidate = m_editor.recipe();
    candidate.source = Source::image;
    candidate.imageKind = ImageKind::custom;
    candidate.customImagePath = *path;
    // Decoded (under the allocation limit) before it becomes the recipe, so a file we cannot read is refused
    // here instead of silently showing the fallback colour.
    if (!m_editor.pictures().backgroundImage(candidate, m_displayOf())) {
        m_toasts.show(tr("That picture could not be opened"));
        return;
    }
    m_editor.apply(tr("Background Image"), [&candidate](BackgroundPresetData &r) { r = candidate; });
}

void BackgroundPanelSource::openColorDialog()
{
    if (!m_colorDialog) {
        m_colorDialog = new QColorDialog(this);
        m_colorDialog->setOption(QColorDialog::NoButtons);
        m_colorDialog->setWindowTitle(tr("Colors"));
        // Every colour the picker reports is a step of its own, like a click on a swatch.
        connect(m_colorDialog, &QColorDialog::currentColorChanged, this,
                [this](const QColor &color) { pickColor(Theme::hexFromColor(color.toRgb())); });
    }
    {
        const QSignalBlocker quiet(m_colorDialog);
        m_colorDialog->setCurrentColor(Theme::colorFromHex(m_editor.recipe().colorHex));
    }
    m_colorDialog->show();
    m_colorDialog->raise();
}

void BackgroundPanelSource::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's screen is known now: the previews show its desktop picture.
    refreshTiles();
}

void BackgroundPanelSource::startAfresh()
{
    m_syncedHex.reset();
    refreshColors();
}

void BackgroundPanelSource::refresh()
{
    const Source source = m_editor.recipe().source;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == int(source));
    refreshGradients();
    refreshColors();
    refreshTiles();
}

void BackgroundPanelSource::refreshGradients()
{
    const BackgroundPresetData &recipe = m_editor.recipe();
    // With matching on, the ring shows what the renderer draws: the gradient that suits the screenshot.
    const int highlighted =
        recipe.matchBackground ? m_editor.trims().matchedGradient(m_editor.document()) : recipe.gradientIndex;
    for (int i = 0; i < m_gradients.size(); ++i)
        m_gradients[i]->setSelected(i == highlighted);
}

void BackgroundPanelSource::refreshColors()
{
    const BackgroundPresetData &recipe = m_editor.recipe();
    for (ColorWell *well : std::as_const(m_swatches))
        well->setSelected(well->hex() == recipe.colorHex);
    static_cast<ColorChip *>(m_preview)->setColor(recipe.colorHex);
    static_cast<ColorChip *>(m_systemWell)->setColor(recipe.colorHex);
    if (recipe.source != Source::color) {
        m_syncedHex.reset();
        return;
    }
    if (m_syncedHex != recipe.colorHex) {
        m_syncedHex = recipe.colorHex;
        m_hex->setText(hexText(recipe.colorHex));
    }
}

void BackgroundPanelSource::refreshTiles()
{
    const BackgroundPresetData &recipe = m_editor.recipe();
    if (recipe.source != Source::image)
        return;
    m_tiles.last()->setBlur(recipe.wallpaperBlur);
    for (BackgroundImageTile *tile : std::as_const(m_tiles)) {
        const bool selected = recipe.imageKind == tile->kind() &&
                              (tile->kind() == ImageKind::custom || recipe.wallpaperBlur == tile->blur());
        tile->setSelected(selected);
        BackgroundPresetData preview = recipe;
        preview.imageKind = tile->kind();
        preview.wallpaperBlur = tile->blur();
        tile->setPicture(m_editor.pictures().backgroundImage(preview, m_displayOf()));
    }
    {
        const QSignalBlocker quiet(m_blur);
        m_blur->setChecked(recipe.wallpaperBlur);
    }
}

} // namespace quillo
