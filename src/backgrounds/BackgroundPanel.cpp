// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanel.h"

#include "backgrounds/BackgroundPanelAlignment.h"
#include "backgrounds/BackgroundPanelDevice.h"
#include "backgrounds/BackgroundPanelPresets.h"
#include "backgrounds/BackgroundPanelSliders.h"
#include "backgrounds/BackgroundPanelSource.h"
#include "backgrounds/BackgroundPanelSwitches.h"
#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/FlowChips.h"
#include "backgrounds/PanelLabel.h"
#include "backgrounds/ProportionPicker.h"
#include "capture/ScreenCatalog.h"
#include "ui/HSegmented.h"
#include "ui/HToggle.h"
#include "ui/KitButton.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quillo {

namespace {
using Source = BackgroundPresetData::Source;

QString tr(const char *text)
{
    return QCoreApplication::translate("BackgroundPanel", text);
}

QString sourceLabel(const QVariant &source)
{
    switch (Source(source.toInt())) {
    case Source::gradient:
        return tr("Gradient");
    case Source::color:
        return tr("Color");
    case Source::image:
        return tr("Image");
    case Source::none:
        return tr("None");
    }
    return {};
}

// The panel's fill: the window background of the scheme in use, also after a change of scheme.
class PanelBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::background());
    }
};
} // namespace

BackgroundPanel::BackgroundPanel(EditorDocument &document, BackgroundPreferences &prefs,
                                 BackgroundRenderer &pictures, TrimCache &trims, ImageFileChooser &chooser,
                                 ToastCenter &toasts, QWidget *parent)
    : QWidget(parent), m_editor(new BackgroundRecipeEditor(document, pictures, trims, this))
{
    setFixedWidth(panelWidth);
    setAccessibleName(tr("Background"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);

    auto *content = new PanelBackground;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(makeHeader());
    column->addWidget(makeSections(prefs, chooser, toasts));
    column->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);

    connect(m_editor, &BackgroundRecipeEditor::refitRequested, this, &BackgroundPanel::refitRequested);
    connect(m_editor, &BackgroundRecipeEditor::recipeChanged, this, &BackgroundPanel::refresh);
    refresh();
    dimSections(!m_editor->recipe().enabled, false);
}

BackgroundPanel::~BackgroundPanel() = default;

void BackgroundPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The panel is made anew each time it shows: what was half typed when it was hidden is gone.
    if (!event->spontaneous()) {
        m_source->startAfresh();
        m_presets->startAfresh();
    }
}

QWidget *BackgroundPanel::makeHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new PanelLabel(tr("Background"), 13, QFont::DemiBold));
    row->addStretch(1);
    m_enabled = new HToggle(QString(), header);
    m_enabled->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_enabled->setAccessibleName(tr("Background"));
    connect(m_enabled, &HToggle::clicked, this, [this](bool on) {
        m_editor->apply(tr("Background"), [on](BackgroundPresetData &r) { r.enabled = on; });
        refresh();
    });
    row->addWidget(m_enabled);
    return header;
}

QWidget *BackgroundPanel::makeSections(BackgroundPreferences &prefs, ImageFileChooser &chooser,
                                       ToastCenter &toasts)
{
    m_sections = new QWidget;
    auto *column = new QVBoxLayout(m_sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_sourcePicker = new HSegmented(FlowChips::enumItems<Source>(), int(m_editor->recipe().source),
                                    sourceLabel, true, m_sections);
    connect(m_sourcePicker, &HSegmented::selectionChanged, this, [this](const QVariant &picked) {
        const Source source = Source(picked.toInt());
        m_editor->apply(tr("Background Source"), [source](BackgroundPresetData &r) { r.source = source; });
    });
    column->addWidget(m_sourcePicker);
    m_source = new BackgroundPanelSource(
        *m_editor, chooser, toasts, [this] { return displayId(); }, m_sections);
    m_sliders = new BackgroundPanelSliders(*m_editor, m_sections);
    m_alignment = new BackgroundPanelAlignment(*m_editor, m_sections);
    m_aspect = new ProportionPicker(*m_editor, m_sections);
    m_device = new BackgroundPanelDevice(*m_editor, m_sections);
    m_switches = new BackgroundPanelSwitches(*m_editor, m_sections);
    m_presets = new BackgroundPanelPresets(*m_editor, prefs, toasts, m_sections);
    for (QWidget *section : std::initializer_list<QWidget *>{m_source, m_sliders, m_alignment, m_aspect,
                                                             m_device, m_switches, m_presets})
        column->addWidget(section);
    return m_sections;
}

qreal BackgroundPanel::sectionsOpacity() const
{
    return m_dimming ? m_dimming->opacity() : 1.0;
}

// The sections carry an opacity effect only while they are dimmed or on their way: the editor fades the
// whole panel in with an effect of its own, and effects nested inside one another cannot be painted.
void BackgroundPanel::dimSections(bool dimmed, bool animated)
{
    if (!m_dimming) {
        if (!dimmed)
            return;
        m_dimming = new QGraphicsOpacityEffect(m_sections);
        m_sections->setGraphicsEffect(m_dimming);
    }
    if (!animated) {
        if (dimmed)
            Motion::setView(m_dimming, "opacity", disabledOpacity);
        else
            dropDimming();
        return;
    }
    QPropertyAnimation *fade =
        Motion::animateView(m_dimming, "opacity", dimmed ? disabledOpacity : 1.0, KitButton::hoverSpring);
    if (dimmed)
        return;
    if (!fade)
        dropDimming();
    else
        connect(fade, &QAbstractAnimation::finished, this, [this] {
            if (m_sections->isEnabled())
                dropDimming();
        });
}

void BackgroundPanel::dropDimming()
{
    m_sections->setGraphicsEffect(nullptr); // deletes the effect
    m_dimming = nullptr;
}

void BackgroundPanel::refresh()
{
    const BackgroundPresetData &recipe = m_editor->recipe();
    {
        const QSignalBlocker quiet(m_enabled);
        m_enabled->setChecked(recipe.enabled);
    }
    m_sourcePicker->setSelection(int(recipe.source));
    if (m_sections->isEnabled() != recipe.enabled) {
        m_sections->setEnabled(recipe.enabled);
        dimSections(!recipe.enabled, true);
    }
}

std::optional<quint32> BackgroundPanel::displayId() const
{
    const QScreen *screen = window() ? window()->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    return ScreenCatalog::displayID(screen->name());
}

} // namespace quillo
