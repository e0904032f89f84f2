// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/HintStrip.h"

#include "overlay/KeyCap.h"
#include "overlay/PlainLabel.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HUDBackground.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QFrame>
#include <QHBoxLayout>

namespace quillo {

namespace {

constexpr int transparentPadding = 16;

// The room the glass keeps above and below its visible part (at least the transparent padding, more where
// its shadow needs it).
int verticalRoom(const HUDBackground &glass)
{
    const QMargins room = glass.contentsMargins();
    return room.top() + room.bottom();
}

// Linux names of the modifiers: Command is Ctrl, Option is Alt, Control is Super.
const QString shiftKey = QStringLiteral("Shift");
const QString ctrlKey = QStringLiteral("Ctrl");
const QString altKey = QStringLiteral("Alt");
const QString superKey = QStringLiteral("Super");

} // namespace

HintStrip::HintStrip(Fields fields, QWidget *parent) : QWidget(parent), m_fields(std::move(fields))
{
    if (m_fields.touch)
        buildTouch();
    else
        buildDesktop();
    adjustSize();
}

void HintStrip::buildDesktop()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *glass = new HUDBackground(21, true, transparentPadding, this);
    outer->addWidget(glass);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *row = new QHBoxLayout(glass);
    // The background's own margins already keep the transparent padding.
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(14);
    glass->setFixedHeight(42 + verticalRoom(*glass));
    row->addWidget(
        new PlainLabel(headline(m_fields), Theme::systemFont(14, QFont::DemiBold), Theme::text(), glass));
    auto *divider = new QFrame(glass);
    divider->setFixedSize(1, 18);
    divider->setStyleSheet(QStringLiteral("background: %1").arg(Theme::separator().name(QColor::HexArgb)));
    row->addWidget(divider);
    for (const Hint &hint : hints(m_fields)) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(new KeyCap(hint.first, isPressed(m_fields, hint.first), glass));
        pair->addWidget(new PlainLabel(hint.second, Theme::systemFont(14), Theme::textSecondary(), glass));
        row->addLayout(pair);
    }
    if (m_fields.mode == OverlayModel::Mode::window && m_fields.picked >= 1 && m_fields.capturePicked) {
        auto *button = new StyledButton(std::make_unique<GradientButtonStyle>(9, 28, 12),
                                        captureButtonText(m_fields.picked) + QStringLiteral("  ↩"), glass);
        connect(button, &QAbstractButton::clicked, this, [this] { m_fields.capturePicked(); });
        row->addWidget(button);
        row->addSpacing(-11);
    }
}

void HintStrip::buildTouch()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *glass = new HUDBackground(20, true, transparentPadding, this);
    outer->addWidget(glass);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *row = new QHBoxLayout(glass);
    row->setContentsMargins(14, 0, m_fields.cancel ? 4 : 14, 0);
    row->setSpacing(8);
    glass->setFixedHeight(40 + verticalRoom(*glass));
    row->addWidget(
        new PlainLabel(touchPrompt(m_fields), Theme::systemFont(13, QFont::Medium), Theme::text(), glass));
    if (m_fields.cancel) {
        auto *button =
            new StyledButton(std::make_unique<GhostButtonStyle>(8, 32, false), tr("Cancel"), glass);
        connect(button, &QAbstractButton::clicked, this, [this] { m_fields.cancel(); });
        row->addWidget(button);
    }
}

std::optional<QString> HintStrip::intentPrompt(const Fields &fields)
{
    using Kind = OverlayIntent::Kind;
    switch (fields.intent.kind) {
    case Kind::standard:
    case Kind::copy:
    case Kind::annotate:
        return std::nullopt;
    case Kind::ocr:
        return tr("Select text to copy");
    case Kind::translate:
        return tr("Select text to translate");
    case Kind::askClaude:
        return tr("Select what to ask Claude about");
    case Kind::scrolling:
        return tr("Select the scrolling area");
    case Kind::record:
        return fields.intent.gif ? tr("Select the area to record as GIF") : tr("Select the area to record");
    }
    return std::nullopt;
}

QString HintStrip::headline(const Fields &fields)
{
    const bool window = fields.mode == OverlayModel::Mode::window;
    if (window && fields.picked >= 1) {
        return fields.picked == 1 ? tr("1 window selected") : tr("%1 windows selected").arg(fields.picked);
    }
    if (const std::optional<QString> prompt = intentPrompt(fields))
        return *prompt;
    return window ? tr("Click a window") : tr("Drag to select");
}

QString HintStrip::touchPrompt(const Fields &fields)
{
    const bool area = fields.mode == OverlayModel::Mode::area;
    const std::optional<QString> prompt = intentPrompt(fields);
    if (!prompt && area && !fields.windowPicking)
        return tr("Drag to select");
    if (!prompt) {
        return area ? tr("Drag to select  ·  Double-tap a window to capture it")
                    : tr("Tap a window, then tap it again to capture");
    }
    return *prompt + QStringLiteral("  ·  ") +
           (area ? tr("drag with your finger") : tr("tap a window twice"));
}

QList<HintStrip::Hint> HintStrip::hints(const Fields &fields)
{
    const bool area = fields.mode == OverlayModel::Mode::area;
    const Hint cancel{QStringLiteral("esc"), tr("Cancel")};
    QList<Hint> toWindow;
    if (fields.windowPicking)
        toWindow = {{QStringLiteral("Space"), tr("Switch to window")}};
    if (intentPrompt(fields))
        return area ? toWindow << cancel : QList<Hint>{cancel};
    if (area) {
        return toWindow << QList<Hint>{{shiftKey, tr("Lock ratio")},
                                       {altKey, tr("From center")},
                                       {QStringLiteral("C"), tr("Copy color")},
                                       cancel};
    }
    const Hint shadow{altKey, fields.shadow ? tr("Shadow on") : tr("Shadow off")};
    if (fields.picked == 0)
        return {{ctrlKey, tr("Click to select several")},
                shadow,
                {QStringLiteral("Space"), tr("Switch to area")},
                cancel};
    return {{ctrlKey, tr("Click to add or remove")}, shadow, cancel};
}

std::optional<Qt::KeyboardModifier> HintStrip::modifierForKey(const QString &key)
{
    if (key == shiftKey)
        return Qt::ShiftModifier;
    if (key == ctrlKey)
        return Qt::ControlModifier;
    if (key == altKey)
        return Qt::AltModifier;
    if (key == superKey)
        return Qt::MetaModifier;
    return std::nullopt;
}

bool HintStrip::isPressed(const Fields &fields, const QString &key)
{
    const std::optional<Qt::KeyboardModifier> modifier = modifierForKey(key);
    if (modifier && fields.held.testFlag(*modifier))
        return true;
    // Shift-click picks several windows just as Ctrl-click does.
    return key == ctrlKey && fields.mode == OverlayModel::Mode::window &&
           fields.held.testFlag(Qt::ShiftModifier);
}

QString HintStrip::captureButtonText(int picked)
{
    return picked == 1 ? tr("Capture Window") : tr("Capture %1 Windows").arg(picked);
}

} // namespace quillo
