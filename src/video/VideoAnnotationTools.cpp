// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationTools.h"

#include "core/EditorPreferences.h"
#include "core/EnumLabels.h"
#include "editor/ActiveIconButton.h"
#include "editor/SeparatorLine.h"
#include "editor/StrokeMenu.h"
#include "editor/StyleMenu.h"
#include "ui/DisposeLater.h"
#include "ui/HoverFill.h"
#include "ui/IconButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/KitButton.h"
#include "ui/Motion.h"
#include "ui/SlidingPill.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoInkPopover.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QUndoStack>

namespace quillo {

namespace {

constexpr qreal buttonSize = 30;
constexpr qreal pillRadius = 8;
const Spring toolSpring{0.28, 0.86};
const Spring selectionSpring{0.16, 0.85};

// The selected tool: a white symbol over the sliding pill, which the row draws behind it.
class SelectedToolStyle : public IconButtonStyle
{
public:
    SelectedToolStyle() : IconButtonStyle(buttonSize) {}
    Fills fills() const override { return {Qt::transparent, Qt::transparent, Qt::transparent}; }
    QColor labelColor() const override { return Qt::white; }
};

// The ink: a disc of the current colour and a chevron, over the kit's hover fill.
class InkButton : public KitButton
{
public:
    InkButton(VideoAnnotationDocument &doc, QWidget *parent) : KitButton(parent), m_doc(doc)
    {
        setFixedSize(4 + 18 + 4 + 8 + 4, int(buttonSize));
        HoverFill::apply(this, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF disc(4, (height() - 18) / 2.0, 18, 18);
        painter.setBrush(Theme::colorFromHex(m_doc.ink()));
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15f), 0.5));
        painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
        const QPixmap chevron = IconLibrary::pixmap(QStringLiteral("chevron.down"), 8, Theme::textSecondary(),
                                                    devicePixelRatioF());
        painter.drawPixmap(QPointF(disc.right() + 4, (height() - 8) / 2.0), chevron);
    }

private:
    VideoAnnotationDocument &m_doc;
};

StyledButton *iconButton(const QString &symbol, const QString &help, QWidget *parent)
{
    auto *button = new StyledButton(std::make_unique<IconButtonStyle>(buttonSize), {}, parent);
    button->setSymbol(symbol);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget *separator(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    // Fixed, so that spare width while the row shrinks never spreads into the separators and shifts the ink.
    holder->setFixedSize(5, 20);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(2, 0, 2, 0);
    row->addWidget(new SeparatorLine(QSize(1, 20), holder));
    return holder;
}

} // namespace

const QList<Tool> &VideoAnnotationTools::tools()
{
    static const QList<Tool> list{Tool::select,    Tool::arrow,    Tool::rect, Tool::text,
                                  Tool::spotlight, Tool::pixelate, Tool::blur};
    return list;
}

QString VideoAnnotationTools::inkHelp(quint32 ink, bool showColorNames)
{
    if (!showColorNames)
        return tr("Ink");
    for (const Ink &named : Theme::inks()) {
        if (named.hex == ink)
            return named.name;
    }
    return tr("Custom ink");
}

VideoAnnotationTools::VideoAnnotationTools(VideoAnnotationDocument &doc, const EditorPreferences *preferences,
                                           QWidget *parent)
    : QWidget(parent), m_doc(doc), m_preferences(preferences)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    m_row->addWidget(separator(this));
    makeTools(m_row);
    m_row->addWidget(separator(this));
    m_ink = new InkButton(doc, this);
    m_ink->setFocusPolicy(Qt::NoFocus);
    connect(m_ink, &QAbstractButton::clicked, this, &VideoAnnotationTools::toggleInk);
    m_row->addWidget(m_ink);
    m_stroke = new StrokeMenu(
        doc.stroke(), [this](StrokeSize size) { m_doc.applyStroke(size); }, this);
    m_stroke->setFocusPolicy(Qt::NoFocus);
    m_row->addWidget(m_stroke);
    m_styleIndex = m_row->count();
    m_delete = iconButton(QStringLiteral("trash"), tr("Delete annotation (Backspace)"), this);
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (m_doc.selection())
            m_doc.remove(*m_doc.selection());
    });
    m_row->addWidget(m_delete);
    m_undo = iconButton(QStringLiteral("arrow.uturn.backward"), tr("Undo (Ctrl+Z)"), this);
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_doc.undoStack()->undo(); });
    m_row->addWidget(m_undo);
    m_redo = iconButton(QStringLiteral("arrow.uturn.forward"), tr("Redo (Ctrl+Shift+Z)"), this);
    connect(m_redo, &QAbstractButton::clicked, this, [this] { m_doc.undoStack()->redo(); });
    m_row->addWidget(m_redo);

    connect(&doc, &VideoAnnotationDocument::toolChanged, this, [this] {
        refreshTools(true);
        refreshStyle();
    });
    connect(&doc, &VideoAnnotationDocument::selectionChanged, this, [this] {
        refreshStyle();
        refreshSelection();
    });
    connect(&doc, &VideoAnnotationDocument::arrowStyleChanged, this, &VideoAnnotationTools::refreshStyle);
    connect(&doc, &VideoAnnotationDocument::textPresetChanged, this, &VideoAnnotationTools::refreshStyle);
    // The stack runs a step before it counts it, so the revision a step raises comes too early to read
    // canUndo from: the stack's own index is the signal.
    connect(doc.undoStack(), &QUndoStack::indexChanged, this, &VideoAnnotationTools::refreshHistory);
    connect(&doc, &VideoAnnotationDocument::annotationsChanged, this, &VideoAnnotationTools::refreshStyle);
    connect(&doc, &VideoAnnotationDocument::inkChanged, this, &VideoAnnotationTools::refreshInk);
    connect(&doc, &VideoAnnotationDocument::strokeChanged, this,
            [this] { m_stroke->setStroke(m_doc.stroke()); });
    refreshTools(false);
    refreshStyle();
    refreshSelection();
    refreshHistory();
    refreshInk();
}

void VideoAnnotationTools::makeTools(QHBoxLayout *row)
{
    m_pill = new SlidingPill(pillRadius, this);
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (Tool tool : tools()) {
        auto *button = new ActiveIconButton(buttonSize, {}, this, std::make_unique<SelectedToolStyle>());
        button->setSymbol(symbolName(tool));
        button->setAccessibleName(displayName(tool));
        button->setToolTip(QStringLiteral("%1 (%2)").arg(displayName(tool), shortcutKey(tool)));
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, tool] {
            if (m_doc.tool() != tool)
                m_doc.setTool(tool);
        });
        m_tools.insert(tool, button);
        buttons->addWidget(button);
    }
    row->addLayout(buttons);
    m_pill->lower();
}

void VideoAnnotationTools::refreshTools(bool animate)
{
    const std::optional<Spring> motion = animate ? std::optional<Spring>(toolSpring) : std::nullopt;
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it)
        it.value()->setActive(m_doc.tool() == it.key(), motion);
    placePill(animate);
}

void VideoAnnotationTools::placePill(bool animate)
{
    ActiveIconButton *selected = m_tools.value(m_doc.tool());
    if (!selected) {
        m_pill->hide();
        return;
    }
    const QRect target = selected->geometry();
    if (animate && m_pill->isVisible() && isVisible()) {
        Motion::animateView(m_pill, "geometry", target, toolSpring);
        return;
    }
    m_pill->setGeometry(target);
    m_pill->show();
}

bool VideoAnnotationTools::eventFilter(QObject *watched, QEvent *event)
{
    // Layout moved the selected button: the pill follows at once.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        watched == m_tools.value(m_doc.tool()))
        placePill(false);
    return QWidget::eventFilter(watched, event);
}

void VideoAnnotationTools::refreshStyle()
{
    const std::optional<VideoAnnotation> selected = m_doc.annotation(m_doc.selection());
    const auto chosen = [&](Tool tool) {
        return m_doc.tool() == tool || (selected && selected->shape.tool == tool);
    };
    const StyleKind kind = chosen(Tool::arrow)  ? StyleKind::arrow
                           : chosen(Tool::text) ? StyleKind::text
                                                : StyleKind::none;
    const QString title = kind == StyleKind::arrow  ? enumLabel(m_doc.arrowStyle())
                          : kind == StyleKind::text ? enumLabel(m_doc.textPreset())
                                                    : QString();
    if (m_style && kind == m_styleKind && m_style->property("styleTitle").toString() == title)
        return;
    const bool appearing = !m_style && kind != StyleKind::none;
    // The old menu's own item may be what changed the style.
    if (m_style) {
        m_row->removeWidget(m_style);
        disposeLater(std::exchange(m_style, nullptr));
    }
    m_styleKind = kind;
    if (kind == StyleKind::arrow) {
        m_style = StyleMenu::make<ArrowStyle>(
            title, enumCases<ArrowStyle>(), [](ArrowStyle s) { return enumLabel(s); },
            [this](ArrowStyle s) { m_doc.applyArrowStyle(s); }, this);
    } else if (kind == StyleKind::text) {
        m_style = StyleMenu::make<TextPreset>(
            title, enumCases<TextPreset>(), [](TextPreset p) { return enumLabel(p); },
            [this](TextPreset p) { m_doc.applyTextPreset(p); }, this);
    }
    if (!m_style)
        return;
    m_style->setProperty("styleTitle", title);
    m_style->setFocusPolicy(Qt::NoFocus);
    m_row->insertWidget(m_styleIndex, m_style);
    if (appearing && isVisible())
        Motion::enterView(m_style, selectionSpring);
}

void VideoAnnotationTools::refreshSelection()
{
    const bool selected = m_doc.selection().has_value();
    if (selected == m_delete->isVisibleTo(this) && m_delete->parentWidget())
        return;
    m_delete->setVisible(selected);
    if (selected && isVisible())
        Motion::enterView(m_delete, selectionSpring);
}

void VideoAnnotationTools::refreshHistory()
{
    m_undo->setEnabled(m_doc.undoStack()->canUndo());
    m_redo->setEnabled(m_doc.undoStack()->canRedo());
}

void VideoAnnotationTools::refreshInk()
{
    m_ink->setToolTip(inkHelp(m_doc.ink(), m_preferences && m_preferences->showColorNames()));
    m_ink->update();
}

void VideoAnnotationTools::toggleInk()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    m_popover = new VideoInkPopover(m_doc, m_preferences, this);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->adjustSize();
    const QPoint below = m_ink->mapToGlobal(QPoint(m_ink->width() / 2, m_ink->height() + 6));
    m_popover->move(below.x() - m_popover->width() / 2, below.y());
    m_popover->show();
}

} // namespace quillo
