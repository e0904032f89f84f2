// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorBottomBar.h"

#include "annotation/EditorDocument.h"
#include "editor/DragOutHandle.h"
#include "editor/EditorRootViewHost.h"
#include "editor/ThemedLabel.h"
#include "ui/IconButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace quillo {

namespace {

constexpr qreal zoomButtonSize = 24;

QLabel *secondaryLabel(const QFont &font, QWidget *parent)
{
    return new ThemedLabel(font, &Theme::textSecondary, parent);
}

// The zoom percentage reads in the figures' monospaced font, so that its width holds still while zooming.
class ZoomPercentStyle : public IconButtonStyle
{
public:
    ZoomPercentStyle() : IconButtonStyle(zoomButtonSize) {}
    QFont labelFont() const override { return Theme::monoSmallFont(); }
};

StyledButton *makeZoomButton(const QString &symbol, QWidget *parent)
{
    auto *button = new StyledButton(std::make_unique<IconButtonStyle>(zoomButtonSize), {}, parent);
    button->setSymbol(symbol);
    return button;
}

} // namespace

EditorBottomBar::EditorBottomBar(EditorRootViewHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_size(secondaryLabel(Theme::monoSmallFont(), this)),
      m_tool(secondaryLabel(Theme::systemFont(11, QFont::Medium), this))
{
    setFixedHeight(height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 1, 14, 0);
    row->setSpacing(12);
    row->addWidget(m_size);
    row->addStretch(1);

    auto *zoom = new QHBoxLayout;
    zoom->setSpacing(2);
    StyledButton *out = makeZoomButton(QStringLiteral("minus"), this);
    out->setAccessibleName(tr("Zoom Out"));
    connect(out, &QAbstractButton::clicked, this, [this] { m_host.zoomBy(0.8); });
    auto *percent = new StyledButton(std::make_unique<ZoomPercentStyle>(), {}, this);
    percent->setToolTip(tr("Actual size (%1) · Fit (%2)")
                            .arg(QKeySequence(Qt::CTRL | Qt::Key_0).toString(QKeySequence::NativeText),
                                 QKeySequence(Qt::CTRL | Qt::Key_9).toString(QKeySequence::NativeText)));
    percent->setMinimumWidth(44);
    connect(percent, &QAbstractButton::clicked, this, [this] { m_host.zoomToActualSize(); });
    m_zoom = percent;
    StyledButton *in = makeZoomButton(QStringLiteral("plus"), this);
    in->setAccessibleName(tr("Zoom In"));
    connect(in, &QAbstractButton::clicked, this, [this] { m_host.zoomBy(1.25); });
    zoom->addWidget(out);
    zoom->addWidget(percent);
    zoom->addWidget(in);
    row->addLayout(zoom);
    row->addStretch(1);
    row->addWidget(new DragOutHandle(host, this));
    row->addWidget(m_tool);

    EditorDocument &doc = host.document();
    connect(&doc, &EditorDocument::stateChanged, this, &EditorBottomBar::refresh);
    connect(&doc, &EditorDocument::toolChanged, this, &EditorBottomBar::refresh);
    connect(&host, &EditorRootViewHost::zoomChanged, this, &EditorBottomBar::refresh);
    refresh();
}

QString EditorBottomBar::sizeText(const EditorDocument &document)
{
    // The pixels themselves: points times a fractional scale can land a hair under a whole pixel, and the
    // scale shown is the real one (1.5, not 1).
    const double scale = document.scale();
    const QSize pixels = document.state().image.size();
    const QString suffix =
        scale > 1 ? QStringLiteral(" @%1x").arg(QString::number(scale, 'g', 4)) : QString();
    return tr("%1 × %2%3").arg(pixels.width()).arg(pixels.height()).arg(suffix);
}

QString EditorBottomBar::zoomText(double zoom)
{
    return tr("%1%").arg(qlonglong(std::round(zoom * 100)));
}

void EditorBottomBar::refresh()
{
    const EditorDocument &doc = m_host.document();
    m_size->setText(sizeText(doc));
    m_zoom->setText(zoomText(m_host.zoom()));
    m_zoom->setAccessibleName(tr("Zoom %1").arg(zoomText(m_host.zoom())));
    m_tool->setText(tr("%1  %2").arg(displayName(doc.tool()), shortcutKey(doc.tool())));
}

void EditorBottomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background());
    painter.fillRect(QRect(0, 0, width(), 1), Theme::separator());
}

} // namespace quillo
