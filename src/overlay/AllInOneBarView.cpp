// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/AllInOneBarView.h"

#include "overlay/AllInOneBarController.h"
#include "overlay/AllInOneState.h"
#include "overlay/SizeField.h"
#include "ui/HPopup.h"
#include "ui/HUDBackground.h"
#include "ui/HUDWindow.h"
#include "ui/IconButtonStyle.h"
#include "ui/ModeTile.h"
#include "ui/Motion.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace quillo {

namespace {

constexpr int capsuleSpacing = 10;
constexpr qreal capsuleRadius = 16;

using Kind = OverlayIntent::Kind;

struct Tile
{
    const char *symbol;
    const char *label;
    std::optional<CaptureMode> mode;
    OverlayIntent tool;
};

const Tile tileTable[] = {
    {"rectangle.dashed", QT_TRANSLATE_NOOP("AllInOneBarView", "Area"), CaptureMode::area, {}},
    {"macwindow", QT_TRANSLATE_NOOP("AllInOneBarView", "Window"), CaptureMode::window, {}},
    {"display", QT_TRANSLATE_NOOP("AllInOneBarView", "Fullscreen"), CaptureMode::fullscreen, {}},
    {"timer", QT_TRANSLATE_NOOP("AllInOneBarView", "Timer"), CaptureMode::timer, {}},
    {"arrow.up.and.down.text.horizontal", QT_TRANSLATE_NOOP("AllInOneBarView", "Scrolling"), std::nullopt,
     OverlayIntent::of(Kind::scrolling)},
    {"text.viewfinder", QT_TRANSLATE_NOOP("AllInOneBarView", "OCR"), std::nullopt,
     OverlayIntent::of(Kind::ocr)},
    {"record.circle", QT_TRANSLATE_NOOP("AllInOneBarView", "Record"), std::nullopt,
     OverlayIntent::record(false)},
    {"photo.stack", QT_TRANSLATE_NOOP("AllInOneBarView", "GIF"), std::nullopt, OverlayIntent::record(true)},
};

HUDBackground *capsule(QLayout *content)
{
    // Laid out by their visible edges; their shadows fall on the bar's padding and room, and under each
    // other.
    auto *background = new HUDBackground(capsuleRadius, true);
    background->setShadowOnParent(true);
    background->setLayout(content);
    return background;
}

} // namespace

AllInOneBarView::AllInOneBarView(AllInOneState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_tileSpring(&KitButton::hoverSpring)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins(padding, padding, padding, padding) + shadowRoom());
    row->setSpacing(capsuleSpacing);
    row->setAlignment(Qt::AlignCenter);
    m_capsules = {makeTiles(), makeSize()};
    for (QWidget *capsule : std::as_const(m_capsules))
        row->addWidget(capsule, 0, Qt::AlignVCenter);
    setFocusPolicy(Qt::ClickFocus);

    connect(&state, &AllInOneState::modeChanged, this, &AllInOneBarView::updateTiles);
    connect(&state, &AllInOneState::armedChanged, this, &AllInOneBarView::updateTiles);
    connect(&state, &AllInOneState::widthChanged, this, &AllInOneBarView::updateFields);
    connect(&state, &AllInOneState::heightChanged, this, &AllInOneBarView::updateFields);
    connect(&state, &AllInOneState::lockedChanged, this, &AllInOneBarView::updateLock);
    connect(&state, &AllInOneState::presetChanged, this,
            [this] { m_preset->setSelection(int(m_state.preset())); });
    updateTiles();
    updateFields();
    updateLock();
}

QWidget *AllInOneBarView::makeTiles()
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(2);
    const QString suffix = tr(": select an area (Alt-click for the whole screen)");
    for (const Tile &tile : tileTable) {
        auto *button = new ModeTile(QString::fromLatin1(tile.symbol), tr(tile.label));
        if (tile.mode) {
            button->setToolTip(QString());
            connect(button, &ModeTile::clicked, this,
                    [this, mode = *tile.mode] { switchTiles([&] { m_state.chooseMode(mode); }); });
            button->setEnabled(m_state.modeAvailable(*tile.mode));
        } else {
            button->setToolTip(tile.tool.kind == Kind::record ? button->label() + suffix : button->label());
            connect(button, &ModeTile::clicked, this,
                    [this, tool = tile.tool] { switchTiles([&] { m_state.chooseTool(tool); }); });
            button->setEnabled(m_state.toolAvailable(tile.tool));
        }
        if (tile.mode == CaptureMode::timer) {
            layout->addWidget(button);
            auto *divider = new QWidget;
            divider->setFixedSize(1 + 2 * 4, 34);
            divider->setAutoFillBackground(false);
            auto *line = new QWidget(divider);
            line->setGeometry(4, 0, 1, 34);
            line->setAutoFillBackground(true);
            QPalette palette = line->palette();
            palette.setColor(QPalette::Window, Theme::separator());
            line->setPalette(palette);
            layout->addWidget(divider);
        } else {
            layout->addWidget(button);
        }
        m_tiles.append(button);
    }
    return capsule(layout);
}

QWidget *AllInOneBarView::makeSize()
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);
    m_width = new SizeField;
    m_height = new SizeField;
    auto *times = new QLabel(QStringLiteral("×"));
    times->setFont(Theme::monoFont());
    QPalette palette = times->palette();
    palette.setColor(QPalette::WindowText, Theme::textSecondary());
    times->setPalette(palette);
    m_lock = new StyledButton(std::make_unique<IconButtonStyle>(26, false), QString());
    m_lock->setToolTip(tr("Lock aspect ratio"));
    QVariantList presets;
    for (const OverlayModel::AspectPreset preset : OverlayModel::allAspectPresets)
        presets.append(int(preset));
    m_preset = new HPopup(
        presets, int(m_state.preset()),
        [](const QVariant &value) {
            return OverlayModel::aspectPresetText(OverlayModel::AspectPreset(value.toInt()));
        },
        84);
    layout->addWidget(m_width);
    layout->addWidget(times);
    layout->addWidget(m_height);
    layout->addWidget(m_lock);
    layout->addWidget(m_preset);

    connect(m_width, &QLineEdit::textEdited, &m_state, &AllInOneState::setWidth);
    connect(m_height, &QLineEdit::textEdited, &m_state, &AllInOneState::setHeight);
    connect(m_width, &SizeField::submitted, &m_state, &AllInOneState::applySize);
    connect(m_height, &SizeField::submitted, &m_state, &AllInOneState::applySize);
    connect(m_width, &SizeField::editingDone, &m_state, &AllInOneState::returnKeyboard);
    connect(m_height, &SizeField::editingDone, &m_state, &AllInOneState::returnKeyboard);
    connect(m_lock, &StyledButton::clicked, &m_state, &AllInOneState::toggleLock);
    // Every choice counts, the same preset again too: it is remembered each time.
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        m_state.setPreset(OverlayModel::AspectPreset(m_preset->itemData(index).toInt()));
    });
    auto *background = capsule(layout);
    background->setFixedHeight(50);
    return background;
}

void AllInOneBarView::switchTiles(const std::function<void()> &choose)
{
    // Changes that come from the overlay instead (Space, a new session) keep the tiles' own hover spring.
    m_tileSpring = &Motion::selectionSpring();
    choose();
    m_tileSpring = &KitButton::hoverSpring;
}

void AllInOneBarView::updateTiles()
{
    const bool noTool = m_state.armed() == OverlayIntent::of(Kind::standard);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const Tile &tile = tileTable[i];
        m_tiles[i]->setActive(
            tile.mode ? noTool && m_state.mode() == *tile.mode : m_state.armed() == tile.tool, *m_tileSpring);
    }
}

void AllInOneBarView::updateFields()
{
    // The model wins over typing: a change of the selection replaces text not yet applied.
    if (m_width->text() != m_state.width())
        m_width->setText(m_state.width());
    if (m_height->text() != m_state.height())
        m_height->setText(m_state.height());
}

void AllInOneBarView::updateLock()
{
    m_lock->setSymbol(m_state.locked() ? QStringLiteral("lock.fill") : QStringLiteral("lock.open"));
    m_lock->setButtonStyle(std::make_unique<IconButtonStyle>(26, m_state.locked()));
}

QMargins AllInOneBarView::shadowRoom()
{
    const QMargins shadow = Theme::hudShadowMargins();
    const auto beyond = [](int needed) { return std::max(0, needed - padding); };
    // Below, the shadow may not reach past the display: it fades out before the display's edge.
    return QMargins(beyond(shadow.left()), beyond(shadow.top()), beyond(shadow.right()),
                    std::min(beyond(shadow.bottom()), AllInOneBarController::bottomOffset));
}

QRegion AllInOneBarView::capsules() const
{
    QRegion region;
    for (const QWidget *capsule : m_capsules) {
        QPainterPath path;
        path.addRoundedRect(QRectF(capsule->geometry()), capsuleRadius, capsuleRadius);
        region += QRegion(path.toFillPolygon().toPolygon());
    }
    return region;
}

void AllInOneBarView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_state.cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AllInOneBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    cutPanel();
}

void AllInOneBarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    cutPanel();
}

void AllInOneBarView::cutPanel()
{
    // Only the capsules are the panel: without a compositor it is cut to them, with one its padding and
    // the shadows let clicks through to the overlay. Queued, so that the panel has laid this view out.
    QTimer::singleShot(0, this, [this] {
        if (auto *panel = qobject_cast<HUDWindow *>(window()))
            panel->setContentShape(capsules().translated(mapTo(panel, QPoint(0, 0))));
    });
}

} // namespace quillo
