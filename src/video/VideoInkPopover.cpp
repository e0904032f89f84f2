// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoInkPopover.h"

#include "core/EditorPreferences.h"
#include "editor/SeparatorLine.h"
#include "ui/ColorWell.h"
#include "ui/Theme.h"
#include "video/VideoAnnotationDocument.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

VideoInkPopover::VideoInkPopover(VideoAnnotationDocument &doc, const EditorPreferences *preferences,
                                 QWidget *parent)
    : QFrame(parent, Qt::Popup), m_doc(doc)
{
    setFixedWidth(panelWidth);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette palette = Theme::palette();
    palette.setColor(QPalette::Window, Theme::panel());
    setPalette(palette);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QList<Ink> &inks = Theme::inks();
    for (int i = 0; i < inks.size(); ++i) {
        ColorWell *well = addWell(inks.at(i).hex, 28, m_palette);
        well->setToolTip(inks.at(i).name);
        grid->addWidget(well, i / 4, i % 4);
    }
    column->addLayout(grid);
    column->addWidget(new SeparatorLine(QSize(0, 1), this));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    if (preferences) {
        for (quint32 hex : preferences->favoriteInks())
            row->addWidget(addWell(hex, 22, m_favourites));
    }
    row->addStretch(1);
    m_custom = new ColorWell(doc.ink(), false, 22, this);
    m_custom->setToolTip(tr("Custom color"));
    m_custom->setAccessibleName(tr("Custom color"));
    connect(m_custom, &QAbstractButton::clicked, this, &VideoInkPopover::pickCustomColor);
    row->addWidget(m_custom);
    column->addLayout(row);
    connect(&doc, &VideoAnnotationDocument::inkChanged, this, &VideoInkPopover::refreshRings);
    refreshRings();
}

ColorWell *VideoInkPopover::addWell(quint32 hex, qreal size, QList<ColorWell *> &into)
{
    auto *well = new ColorWell(hex, false, size, this);
    connect(well, &QAbstractButton::clicked, this, [this, hex] { m_doc.applyInk(hex); });
    into.append(well);
    return well;
}

void VideoInkPopover::refreshRings()
{
    for (const QList<ColorWell *> *wells : {&m_palette, &m_favourites}) {
        for (ColorWell *well : *wells)
            well->setSelected(well->hex() == m_doc.ink());
    }
}

void VideoInkPopover::pickCustomColor()
{
    // The dialog belongs to the editor window (gone with it), not to this popup, which closes as it opens.
    QWidget *opener = parentWidget() ? parentWidget()->window() : nullptr;
    auto *dialog = new QColorDialog(Theme::colorFromHex(m_doc.ink()), opener);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Custom color"));
    connect(dialog, &QColorDialog::colorSelected, &m_doc,
            [doc = &m_doc](const QColor &color) { doc->applyInk(Theme::hexFromColor(color)); });
    dialog->open();
}

} // namespace quillo
