// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WallpaperPage.h"

#include "core/Preferences.h"
#include "settings/CheckerboardView.h"
#include "settings/EnumOptions.h"
#include "settings/SettingBinding.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsText.h"
#include "settings/SwatchTile.h"
#include "settings/ToggleRow.h"
#include "ui/ColorWell.h"
#include "ui/GhostButtonStyle.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/MeshGradientView.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

namespace {

QWidget *row(QList<QWidget *> widgets, int spacing)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    return holder;
}

} // namespace

WallpaperPage::WallpaperPage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    BackgroundPreferences &backgrounds = context.prefs.backgrounds();
    m_mode = new SettingBinding(backgrounds, "wallpaperMode", this);
    m_image = new SettingBinding(backgrounds, "customWallpaper", this);
    m_color = new SettingBinding(backgrounds, "wallpaperColor", this);
    m_background = new SettingBinding(backgrounds, "windowBackground", this);
    m_paddingValue = new SettingBinding(backgrounds, "wallpaperPadding", this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBackground());
    layout->addWidget(makeSpacing());
    showValues();
    for (SettingBinding *binding : {m_mode, m_image, m_color, m_background, m_paddingValue})
        connect(binding, &SettingBinding::valueChanged, this, &WallpaperPage::showValues);
}

SettingsGroup *WallpaperPage::makeBackground()
{
    auto *group = new SettingsGroup(tr("Background for window captures"));
    m_source = new HSegmented(enumOptions<WallpaperMode>(), m_mode->value(), enumOptionLabel<WallpaperMode>(),
                              false);
    m_source->setAccessibleName(tr("Source"));
    connect(m_source, &HSegmented::selectionChanged, m_mode, &SettingBinding::setValue);
    group->addRow(new SettingsRow(tr("Source"), QString(), m_source));
    group->addRow(makeImageRow());
    group->addRow(makeColorRow());
    group->addRow(makeTilesRow());
    return group;
}

SettingsRow *WallpaperPage::makeImageRow()
{
    m_imageName = new SettingsText(QString(), Theme::bodyFont(), &Theme::textSecondary);
    auto *choose = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Choose…"));
    connect(choose, &QAbstractButton::clicked, this, [this] {
        const std::optional<QString> current = m_image->get<std::optional<QString>>();
        const QString start = current ? QFileInfo(*current).absolutePath() : QDir::homePath();
        if (const std::optional<QString> file = m_context.shell.chooseImageFile(window(), start))
            m_image->set(std::optional<QString>(*file));
    });
    m_imageRow = new SettingsRow(tr("Image"), QString(), row({m_imageName, choose}, 8), true, true);
    return m_imageRow;
}

SettingsRow *WallpaperPage::makeColorRow()
{
    QList<QWidget *> wells;
    for (quint32 hex : colors) {
        auto *well = new ColorWell(hex, false, 22);
        connect(well, &QAbstractButton::clicked, this, [this, hex] { m_color->set(hex); });
        m_wells << well;
        wells << well;
    }
    m_colorRow = new SettingsRow(tr("Color"), QString(), row(wells, 6), true,
                                 m_mode->get<WallpaperMode>() == WallpaperMode::plain);
    return m_colorRow;
}

SettingsRow *WallpaperPage::makeTilesRow()
{
    m_withWallpaper = new SwatchTile(tr("With wallpaper"), false,
                                     new MeshGradientView({0xF5D0FE, 0xFBCFE8, 0xDDD6FE}, true));
    m_transparent = new SwatchTile(tr("Transparent"), false, new CheckerboardView(6));
    connect(m_withWallpaper, &QAbstractButton::clicked, this,
            [this] { m_background->set(WindowBackground::wallpaper); });
    connect(m_transparent, &QAbstractButton::clicked, this,
            [this] { m_background->set(WindowBackground::transparent); });
    return new SettingsRow(tr("Window screenshots"), QString(), row({m_withWallpaper, m_transparent}, 12));
}

SettingsGroup *WallpaperPage::makeSpacing()
{
    auto *group = new SettingsGroup(tr("Spacing"));
    m_padding = new HSlider(double(m_paddingValue->get<qint64>()), 0, 2, 1.0,
                            {tr("Min"), tr("Default"), tr("Max")}, paddingSliderWidth);
    m_padding->setAccessibleName(tr("Padding"));
    connect(m_padding, &HSlider::valueChanged, this,
            [this](double value) { m_paddingValue->set(qint64(std::lround(value))); });
    group->addRow(new SettingsRow(tr("Padding"), QString(), m_padding));
    // Alt stands in for the Option key of the overlay's window pick.
    group->addRow(new ToggleRow(tr("Capture window shadow"),
                                tr("Hold Alt while clicking a window to invert this once."),
                                new SettingBinding(m_context.prefs.backgrounds(), "captureWindowShadow")));
    return group;
}

void WallpaperPage::showValues()
{
    const auto mode = m_mode->get<WallpaperMode>();
    m_source->setSelection(m_mode->value());
    m_imageRow->setVisible(mode == WallpaperMode::custom);
    m_imageName->setText(imageLabel(m_image->get<std::optional<QString>>()));
    m_colorRow->setDependentEnabled(mode == WallpaperMode::plain);
    const auto color = m_color->get<quint32>();
    for (ColorWell *well : std::as_const(m_wells))
        well->setSelected(well->hex() == color);
    const auto background = m_background->get<WindowBackground>();
    m_withWallpaper->setSelected(background == WindowBackground::wallpaper);
    m_transparent->setSelected(background == WindowBackground::transparent);
    m_padding->setValue(double(m_paddingValue->get<qint64>()));
}

QString WallpaperPage::imageLabel(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return tr("None");
    return QFileInfo(*path).fileName();
}

} // namespace quillo
