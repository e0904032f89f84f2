// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/InkPopover.h"

#include "annotation/EditorDocument.h"
#include "core/EditorPreferences.h"
#include "editor/EditorRootViewHost.h"
#include "editor/EditorStyleCommands.h"
#include "editor/SeparatorLine.h"
#include "ui/ColorWell.h"
#include "ui/DisposeLater.h"
#include "ui/IconLibrary.h"
#include "ui/KitButton.h"
#include "ui/Theme.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace quillo {

namespace {

// A round button with a symbol: the eyedropper (ringed in the accent while a pick runs) and "save ink".
class RoundSymbolButton : public KitButton
{
public:
    RoundSymbolButton(const QString &symbol, qreal diameter, qreal symbolSize, bool active, QWidget *parent)
        : KitButton(parent), m_symbol(symbol), m_symbolSize(symbolSize), m_active(active)
    {
        setFixedSize(int(diameter), int(diameter));
        setAccessibleName(IconLibrary::meaning(symbol));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(m_active ? Theme::accent() : Theme::separator(), 1));
        painter.setBrush(m_active ? Theme::accentTint() : Theme::fill());
        painter.drawEllipse(disc);
        const QPixmap icon = IconLibrary::pixmap(m_symbol, m_symbolSize, Theme::text(), devicePixelRatioF());
        painter.drawPixmap(QRectF(rect()).center() - QPointF(m_symbolSize, m_symbolSize) / 2, icon);
    }

private:
    QString m_symbol;
    qreal m_symbolSize;
    bool m_active;
};

// The way to any colour: a colour wheel around the current colour.
class CustomColorButton : public KitButton
{
public:
    CustomColorButton(std::function<quint32()> current, qreal diameter, QWidget *parent)
        : KitButton(parent), m_current(std::move(current))
    {
        setFixedSize(int(diameter), int(diameter));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QConicalGradient wheel(disc.center(), 90);
        for (int i = 0; i <= 6; ++i)
            wheel.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6, 0.85f, 1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(wheel);
        painter.drawEllipse(disc);
        painter.setBrush(Theme::colorFromHex(m_current()));
        painter.setPen(QPen(Theme::panel(), 1.5));
        painter.drawEllipse(disc.adjusted(5, 5, -5, -5));
    }

private:
    std::function<quint32()> m_current;
};

} // namespace

const QList<quint32> InkPopover::highlighterColors = {0xFFE45C, 0xA3F97A, 0xFF9DD1, 0x8CD5FF};

InkPopover::InkPopover(EditorRootViewHost &host, EditorStyleCommands &commands,
                       EditorPreferences &preferences, QWidget *parent)
    : QWidget(parent), m_host(host), m_commands(commands), m_preferences(preferences)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedWidth(width);
    EditorDocument &doc = host.document();
    // The colours of the slot change only between the highlighter and the other tools; a new current
    // colour moves the selection ring, which animates.
    connect(&doc, &EditorDocument::toolChanged, this, [this] {
        if (highlighterSlot() != m_builtForHighlighter)
            rebuild();
        else
            refreshSelection();
    });
    for (auto signal : {&EditorDocument::inkChanged, &EditorDocument::highlighterColorChanged})
        connect(&doc, signal, this, &InkPopover::refreshSelection);
    connect(&preferences, &EditorPreferences::favoriteInksChanged, this, &InkPopover::rebuild);
    connect(&host, &EditorRootViewHost::eyedroppingChanged, this, &InkPopover::rebuild);
    rebuild();
}

bool InkPopover::highlighterSlot() const
{
    return m_host.document().tool() == Tool::highlighter;
}

quint32 InkPopover::currentColor() const
{
    const EditorDocument &doc = m_host.document();
    return highlighterSlot() ? doc.highlighterColor() : doc.ink();
}

QAbstractButton *InkPopover::saveButton() const
{
    return m_save && !m_save->isHidden() ? m_save : nullptr;
}

void InkPopover::refreshSelection()
{
    const quint32 current = currentColor();
    for (const QList<ColorWell *> *wells : {&m_slotWells, &m_savedWells}) {
        for (ColorWell *well : *wells)
            well->setSelected(well->hex() == current);
    }
    if (m_save)
        m_save->setHidden(m_preferences.favoriteInks().contains(current));
    if (m_custom)
        m_custom->update();
}

ColorWell *InkPopover::addWell(quint32 hex, qreal size, QList<ColorWell *> &into)
{
    auto *well = new ColorWell(hex, hex == currentColor(), size, m_body);
    connect(well, &QAbstractButton::clicked, this, [this, hex] { m_commands.setColor(hex); });
    into.append(well);
    return well;
}

void InkPopover::rebuild()
{
    // Later: the old body may hold the well whose click led here.
    if (m_body) {
        layout()->removeWidget(m_body);
        disposeLater(m_body);
    }
    m_slotWells.clear();
    m_savedWells.clear();
    m_builtForHighlighter = highlighterSlot();
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    if (m_builtForHighlighter) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        for (quint32 hex : highlighterColors)
            row->addWidget(addWell(hex, 28, m_slotWells));
        row->addStretch();
        column->addLayout(row);
    } else {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(8);
        for (int i = 0; i < Theme::inks().size(); ++i) {
            const Ink &ink = Theme::inks().at(i);
            ColorWell *well = addWell(ink.hex, 28, m_slotWells);
            well->setToolTip(ink.name);
            grid->addWidget(well, i / 4, i % 4, Qt::AlignCenter);
        }
        grid->setColumnStretch(4, 1);
        column->addLayout(grid);
    }
    column->addWidget(new SeparatorLine(QSize(0, 1), m_body));

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *eyedropper =
        new RoundSymbolButton(QStringLiteral("eyedropper"), 28, 14, m_host.eyedropping(), m_body);
    eyedropper->setToolTip(tr("Eyedropper (I)"));
    connect(eyedropper, &QAbstractButton::clicked, this, [this] {
        emit closeRequested();
        m_commands.startEyedropper();
    });
    m_eyedropper = eyedropper;
    row->addWidget(eyedropper);
    row->addWidget(new SeparatorLine(QSize(1, 20), m_body));
    const QList<quint32> saved = m_preferences.favoriteInks();
    for (quint32 hex : saved)
        row->addWidget(addWell(hex, 22, m_savedWells));
    m_save = nullptr;
    if (saved.size() < EditorStyleCommands::maxFavoriteInks) {
        auto *save = new RoundSymbolButton(QStringLiteral("plus"), 22, 10, false, m_body);
        save->setToolTip(tr("Save current ink"));
        save->setAccessibleName(tr("Save current ink"));
        connect(save, &QAbstractButton::clicked, this, [this] {
            QList<quint32> inks = m_preferences.favoriteInks();
            inks.append(currentColor());
            m_preferences.setFavoriteInks(inks);
        });
        m_save = save;
        row->addWidget(save);
    }
    row->addStretch();
    auto *custom = new CustomColorButton([this] { return currentColor(); }, 22, m_body);
    m_custom = custom;
    custom->setToolTip(tr("Custom color"));
    custom->setAccessibleName(tr("Custom color"));
    connect(custom, &QAbstractButton::clicked, this, &InkPopover::pickCustomColor);
    row->addWidget(custom);
    column->addLayout(row);
    refreshSelection();
    m_body->show();
    adjustSize();
    if (QWidget *frame = window(); frame != this)
        frame->adjustSize();
}

void InkPopover::pickCustomColor()
{
    // The popover closes as the dialog opens: the dialog belongs to the editor window (transient for it,
    // gone with it) and answers to the style commands, which live as long as the window.
    QWidget *opener = window()->parentWidget();
    auto *dialog = new QColorDialog(Theme::colorFromHex(currentColor()), opener ? opener->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Custom color"));
    connect(dialog, &QColorDialog::colorSelected, &m_commands, [commands = &m_commands](const QColor &color) {
        commands->setColor(Theme::hexFromColor(color));
    });
    emit closeRequested();
    dialog->open();
}

} // namespace quillo
