// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorRootView.h"

#include "annotation/EditorDocument.h"
#include "editor/CropBar.h"
#include "editor/EditorBottomBar.h"
#include "editor/EditorRootViewHost.h"
#include "editor/EditorToolbar.h"
#include "editor/SeparatorLine.h"
#include "editor/ThemedLabel.h"
#include "ui/DisposeLater.h"
#include "ui/HUDBackground.h"
#include "ui/Motion.h"
#include "ui/Theme.h"
#include "ui/ToastView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

namespace {

constexpr int hintPadding = 12;
// A tool change swaps the hint with the small spring; starting and ending a crop swaps the hint and the
// crop bar, which rises 8 points as it fades in, with the larger one. The panel slides in from the trailing
// edge with the larger spring too.
const Spring hintSpring{0.16, 0.85};
constexpr int cropBarRise = 8;

} // namespace

EditorRootView::EditorRootView(EditorRootViewHost &host, EditorStyleCommands &commands,
                               EditorPreferences &preferences, QWidget *canvas, QWidget *parent)
    : QWidget(parent), m_host(host), m_toolbar(new EditorToolbar(host, commands, preferences, this)),
      m_working(new QHBoxLayout), m_canvasArea(new QWidget(this)),
      m_hint(new HUDBackground(hintHeight / 2.0, false, 0, m_canvasArea)),
      m_hintLabel(new ThemedLabel(Theme::systemFont(11, QFont::Medium), &Theme::textSecondary, m_hint)),
      m_toast(nullptr), m_panelLine(new SeparatorLine(QSize(1, 0), this)), m_panelSlot(new QWidget(this)),
      m_bottomBar(new EditorBottomBar(host, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    m_working->setSpacing(0);
    m_working->addWidget(m_canvasArea, 1);
    m_working->addWidget(m_panelLine);
    // The panel moves inside its slot, which clips it while it slides.
    m_panelSlot->setFixedWidth(panelWidth);
    m_panelSlot->installEventFilter(this);
    m_working->addWidget(m_panelSlot);
    column->addLayout(m_working, 1);
    column->addWidget(m_bottomBar);

    auto *canvasLayout = new QVBoxLayout(m_canvasArea);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->addWidget(canvas);
    m_canvasArea->installEventFilter(this);
    m_canvasArea->setMinimumSize(1, 1);

    // Clicks on the hint reach the canvas below it.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *hintRow = new QHBoxLayout(m_hint);
    hintRow->setContentsMargins(hintPadding, 0, hintPadding, 0);
    hintRow->addWidget(m_hintLabel);
    m_toast = new ToastView(host.toast(), m_canvasArea, toastGap);

    EditorDocument &doc = host.document();
    connect(&doc, &EditorDocument::toolChanged, this, &EditorRootView::refreshHint);
    connect(&doc, &EditorDocument::backgroundPanelOpenChanged, this, [this] { refreshPanel(true); });
    connect(&host, &EditorRootViewHost::cropChanged, this, &EditorRootView::refreshCrop);
    refreshHint();
    refreshCrop();
    refreshPanel(false);
}

void EditorRootView::setBackgroundPanel(QWidget *panel)
{
    delete m_panel;
    m_panel = panel;
    panel->setParent(m_panelSlot);
    panel->setFixedWidth(panelWidth);
    panel->setGeometry(m_panelSlot->rect());
    panel->show();
    refreshPanel(false);
}

QString EditorRootView::hintText() const
{
    return m_hintLabel->text();
}

void EditorRootView::refreshHint()
{
    // The capsule stands for its tool: a new tool's hint fades in over the old one fading out.
    const bool animate = m_hint->isVisible();
    if (animate)
        Motion::leaveView(m_hint, m_canvasArea, hintSpring);
    // Shown verbatim: the hints name keys by their symbols.
    m_hintLabel->setText(quillo::hint(m_host.document().tool()));
    placeFloating();
    if (animate)
        Motion::enterView(m_hint, hintSpring);
}

void EditorRootView::refreshCrop()
{
    const bool cropping = m_host.crop().has_value();
    if (cropping == !m_cropBar.isNull())
        return;
    const bool animate = isVisible();
    // Each piece is placed before it starts to move: placing it again would cut its rise short.
    if (cropping) {
        if (animate && m_hint->isVisible())
            Motion::leaveView(m_hint, m_canvasArea, Motion::selectionSpring());
        m_hint->hide();
        m_cropBar = new CropBar(m_host, m_canvasArea);
        m_cropBar->show();
        placeFloating();
        if (animate)
            Motion::enterView(m_cropBar, Motion::selectionSpring(), cropBarRise);
        return;
    }
    if (animate)
        Motion::leaveView(m_cropBar, m_canvasArea, Motion::selectionSpring(), QPoint(0, cropBarRise));
    // Later: its own button may have ended the crop.
    disposeLater(m_cropBar);
    m_hint->show();
    placeFloating();
    if (animate)
        Motion::enterView(m_hint, Motion::selectionSpring());
}

void EditorRootView::refreshPanel(bool animate)
{
    const bool open = m_host.document().backgroundPanelOpen() && m_panel;
    if (open == !m_panelSlot->isHidden())
        return;
    animate = animate && isVisible();
    if (!open && animate) {
        // Out to the trailing edge over the canvas, which takes the room at once.
        Motion::leaveView(m_panelLine, this, Motion::selectionSpring());
        Motion::leaveView(m_panel, this, Motion::selectionSpring(), QPoint(panelWidth + 1, 0));
    }
    m_panelLine->setVisible(open);
    m_panelSlot->setVisible(open);
    if (open && animate) {
        m_panel->move(0, 0);
        Motion::enterView(m_panelLine, Motion::selectionSpring());
        Motion::enterViewFrom(m_panel, Motion::selectionSpring(), QPoint(panelWidth + 1, 0));
    }
}

void EditorRootView::placeFloating()
{
    const QRect area = m_canvasArea->rect();
    m_hint->adjustSize();
    const QSize hintSize(std::min(m_hint->sizeHint().width(), area.width() - 2 * hintPadding), hintHeight);
    m_hint->setGeometry(QRect(
        QPoint(area.center().x() - hintSize.width() / 2, area.bottom() + 1 - hintGap - hintSize.height()),
        hintSize));
    m_hint->raise();
    if (m_cropBar) {
        const QSize size = m_cropBar->sizeHint();
        const QMargins shadow = m_cropBar->contentsMargins();
        m_cropBar->setGeometry(QRect(QPoint(area.center().x() - size.width() / 2,
                                            area.bottom() + 1 - cropBarGap - size.height() + shadow.bottom()),
                                     size));
        m_cropBar->raise();
    }
    m_toast->raise();
}

bool EditorRootView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvasArea && event->type() == QEvent::Resize)
        placeFloating();
    // Only the height: the panel may be sliding.
    if (watched == m_panelSlot && event->type() == QEvent::Resize && m_panel)
        m_panel->resize(panelWidth, m_panelSlot->height());
    return QWidget::eventFilter(watched, event);
}

void EditorRootView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background());
}

} // namespace quillo
