// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LensMenu.h"

#include "annotation/EditorDocument.h"
#include "editor/EditorStyleCommands.h"
#include "ui/Theme.h"

#include <QActionGroup>
#include <QMenu>

#include <cmath>

namespace quillo {

const QList<double> LensMenu::zoomFactors = {1.5, 2, 3, 4};

LensMenu::LensMenu(EditorDocument &document, EditorStyleCommands &commands, QWidget *parent)
    : MenuLabelButton(6, 4, parent), m_document(document), m_commands(commands)
{
    setToolTip(tr("Zoom, lens shape and callout"));
    setAccessibleName(tr("Lens"));
    connect(makeMenu(), &QMenu::aboutToShow, this, &LensMenu::fillMenu);
    connect(&document, &EditorDocument::magnifyZoomChanged, this, &LensMenu::refresh);
    connect(&document, &EditorDocument::lensCalloutChanged, this, &LensMenu::refresh);
    refresh();
    fillMenu();
}

QString LensMenu::zoomFactorLabel(double factor)
{
    if (factor == std::round(factor))
        return QString::number(qlonglong(std::round(factor))) + QChar(0x00D7);
    return QString::asprintf("%.1f", factor) + QChar(0x00D7);
}

QString LensMenu::title(double zoom, bool callout)
{
    QString text = zoomFactorLabel(zoom);
    if (callout)
        text += QStringLiteral(" · ") + tr("Callout");
    return text;
}

void LensMenu::refresh()
{
    setParts({text(title(m_document.magnifyZoom(), m_document.lensCallout()),
                   Theme::systemFont(13, QFont::Medium), &Theme::text, minTitleWidth)});
}

void LensMenu::fillMenu()
{
    QMenu *menu = this->menu();
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    // Zoom and shape are each one choice of several: exclusive groups, drawn as radio marks.
    menu->addSection(tr("Zoom"));
    auto *zooms = new QActionGroup(menu);
    for (double factor : zoomFactors) {
        QAction *item = menu->addAction(zoomFactorLabel(factor), this,
                                        [this, factor] { m_commands.setMagnifyZoom(factor); });
        item->setCheckable(true);
        item->setChecked(m_document.magnifyZoom() == factor);
        zooms->addAction(item);
    }
    menu->addSection(tr("Shape"));
    auto *shapes = new QActionGroup(menu);
    for (LensShape shape : enumCases<LensShape>()) {
        QAction *item =
            menu->addAction(enumLabel(shape), this, [this, shape] { m_commands.setLensShape(shape); });
        item->setCheckable(true);
        item->setChecked(m_document.lensShape() == shape);
        shapes->addAction(item);
    }
    menu->addSeparator();
    QAction *callout = menu->addAction(tr("Callout with Source Ring"));
    callout->setCheckable(true);
    callout->setChecked(m_document.lensCallout());
    connect(callout, &QAction::toggled, this, [this](bool on) { m_commands.setLensCallout(on); });
}

} // namespace quillo
