// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CropBar.h"

#include "editor/ActiveIconButton.h"
#include "editor/EditorRootViewHost.h"
#include "editor/EditorToolbar.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/IconButtonStyle.h"
#include "ui/StyledButton.h"

#include <QHBoxLayout>

namespace quillo {

namespace {

constexpr qreal buttonSize = 26;

} // namespace

const QStringList CropBar::aspectLabels = {QStringLiteral("Free"), QStringLiteral("1:1"),
                                           QStringLiteral("4:3"),  QStringLiteral("16:9"),
                                           QStringLiteral("3:2"),  QStringLiteral("9:16")};

CropBar::CropBar(EditorRootViewHost &host, QWidget *parent)
    : HUDBackground(14, true, 0, parent), m_host(host),
      m_snap(new ActiveIconButton(buttonSize, tr("Snap"), this)),
      m_cancel(new StyledButton(std::make_unique<GhostButtonStyle>(8, 28, false), tr("Cancel"), this)),
      m_apply(new StyledButton(std::make_unique<GradientButtonStyle>(8, 28, 12), tr("Apply"), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    for (const QString &label : aspectLabels) {
        auto *button = new StyledButton(std::make_unique<IconButtonStyle>(buttonSize), label, this);
        button->setLabelPadding(4);
        button->setAccessibleName(tr("Aspect %1").arg(label));
        connect(button, &QAbstractButton::clicked, this, [this, label] { m_host.setCropAspect(label); });
        m_aspects.append(button);
        row->addWidget(button);
    }
    row->addWidget(EditorToolbar::divider(18, 4, this));
    m_snap->setSymbol(QStringLiteral("rectangle.dashed"));
    m_snap->setShowsTitleAndSymbol(true);
    m_snap->setLabelPadding(6);
    connect(m_snap, &QAbstractButton::clicked, this, [this] { m_host.setCropSnap(!m_host.cropSnap()); });
    row->addWidget(m_snap);
    row->addWidget(EditorToolbar::divider(18, 4, this));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_host.cancelCrop(); });
    row->addWidget(m_cancel);
    connect(m_apply, &QAbstractButton::clicked, this, [this] { m_host.applyCrop(); });
    row->addWidget(m_apply);
    row->setSizeConstraint(QLayout::SetFixedSize);
    connect(&host, &EditorRootViewHost::cropAspectChanged, this, &CropBar::refresh);
    connect(&host, &EditorRootViewHost::cropSnapChanged, this,
            [this] { m_snap->setActive(m_host.cropSnap(), KitButton::hoverSpring); });
    m_snap->setActive(host.cropSnap());
    refresh();
}

void CropBar::refresh()
{
    for (int i = 0; i < m_aspects.size(); ++i)
        m_aspects.at(i)->setButtonStyle(
            std::make_unique<IconButtonStyle>(buttonSize, aspectLabels.at(i) == m_host.cropAspect()));
}

} // namespace quillo
