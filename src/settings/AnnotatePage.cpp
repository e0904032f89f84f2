// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AnnotatePage.h"

#include "core/Preferences.h"
#include "settings/SettingBinding.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsShell.h"
#include "settings/ToggleRow.h"
#include "ui/ColorWell.h"
#include "ui/IconButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillo {

using namespace SettingControls;

AnnotatePage::AnnotatePage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_editor(context.prefs.editor())
{
    QVBoxLayout *layout = pageLayout(this);
    const auto toggle = [this](const QString &label, const QString &help, const char *property) {
        return new ToggleRow(label, help, new SettingBinding(m_editor, property));
    };

    auto *defaults = new SettingsGroup(tr("Defaults"), QString(), this);
    defaults->addRow(new SettingsRow(tr("Default ink"), QString(), makeInkSwatches()));
    defaults->addRow(new SettingsRow(tr("Favorites"), tr("Shared with the editor's ink popover. Up to 6."),
                                     makeFavorites()));
    defaults->addRow(
        new SettingsRow(tr("Default stroke"), QString(),
                        segmented(
                            new SettingBinding(m_editor, "defaultStroke"), enumOptions<StrokeSize>(),
                            [](const QVariant &v) { return enumLabel(v.value<StrokeSize>()); }, 28)));
    defaults->addRow(
        new SettingsRow(tr("Default arrow style"), QString(),
                        enumPopup<ArrowStyle>(new SettingBinding(m_editor, "defaultArrowStyle"), 140)));
    defaults->addRow(toggle(tr("Remember last tool"),
                            tr("Reopen the editor with the tool you used last instead of Arrow."),
                            "rememberLastTool"));
    layout->addWidget(defaults);

    auto *tools = new SettingsGroup(tr("Tools"), QString(), this);
    tools->addRow(toggle(tr("Arrows point from the start"),
                         tr("Default is start → end; turn on to draw the head where you begin."),
                         "arrowInverse"));
    tools->addRow(toggle(tr("Smooth pencil strokes"), QString(), "smoothPencil"));
    tools->addRow(toggle(tr("Draw shadow under objects"), QString(), "objectShadow"));
    tools->addRow(toggle(tr("Remember Background panel state"), QString(), "rememberBackgroundPanel"));
    layout->addWidget(tools);

    auto *canvas = new SettingsGroup(tr("Canvas"), QString(), this);
    canvas->addRow(toggle(tr("Expand canvas when drawing past the edge"), QString(), "autoExpandCanvas"));
    canvas->addRow(
        toggle(tr("Show color names"), tr("Accessibility: speaks and labels ink colors."), "showColorNames"));
    layout->addWidget(canvas);

    auto *window = new SettingsGroup(tr("Window"), QString(), this);
    window->addRow(toggle(tr("Keep editor on top"), QString(), "editorOnTop"));
    // Linux desktops keep no per-application dock icon, so its setting is kept in the file but not offered.
    layout->addWidget(window);
}

QWidget *AnnotatePage::makeInkSwatches()
{
    auto *swatches = new QWidget;
    auto *row = new QHBoxLayout(swatches);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const Ink &ink : Theme::inks()) {
        auto *well = new ColorWell(ink.hex, ink.hex == m_editor.defaultInk(), 22, swatches);
        well->setToolTip(ink.name);
        well->setAccessibleName(ink.name);
        connect(well, &ColorWell::clicked, this, [this, hex = ink.hex] { m_editor.setDefaultInk(hex); });
        connect(&m_editor, &EditorPreferences::defaultInkChanged, well,
                [this, well] { well->setSelected(well->hex() == m_editor.defaultInk()); });
        row->addWidget(well);
    }
    return swatches;
}

QWidget *AnnotatePage::makeFavorites()
{
    auto *favorites = new QWidget;
    m_favorites = new QHBoxLayout(favorites);
    m_favorites->setContentsMargins(0, 0, 0, 0);
    m_favorites->setSpacing(4);
    showFavorites();
    connect(&m_editor, &EditorPreferences::favoriteInksChanged, this, &AnnotatePage::showFavorites);
    connect(&m_editor, &EditorPreferences::defaultInkChanged, this, &AnnotatePage::showFavorites);
    return favorites;
}

void AnnotatePage::showFavorites()
{
    // A well may be the sender of the click that changed the list: it goes once its signal is done.
    while (QLayoutItem *item = m_favorites->takeAt(0)) {
        item->widget()->setParent(nullptr);
        item->widget()->deleteLater();
        delete item;
    }
    QWidget *host = m_favorites->parentWidget();
    const QList<quint32> inks = m_editor.favoriteInks();
    for (quint32 hex : inks) {
        auto *well = new ColorWell(hex, false, 18, host);
        well->setToolTip(tr("Click to remove"));
        well->setAccessibleName(tr("Remove favorite %1").arg(hex, 6, 16, QLatin1Char('0')));
        connect(well, &ColorWell::clicked, this, [this, hex] {
            QList<quint32> kept = m_editor.favoriteInks();
            kept.removeAll(hex);
            m_editor.setFavoriteInks(kept);
        });
        m_favorites->addWidget(well);
    }
    if (inks.size() < maxFavorites && !inks.contains(m_editor.defaultInk())) {
        auto *add = new StyledButton(std::make_unique<IconButtonStyle>(22, false), QString(), host);
        add->setSymbol(QStringLiteral("plus"));
        add->setToolTip(tr("Save the default ink"));
        add->setAccessibleName(tr("Save the default ink"));
        connect(add, &StyledButton::clicked, this,
                [this] { m_editor.setFavoriteInks(m_editor.favoriteInks() << m_editor.defaultInk()); });
        m_favorites->addWidget(add);
    }
}

} // namespace quillo
