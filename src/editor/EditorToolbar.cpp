// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorToolbar.h"

#include "annotation/EditorDocument.h"
#include "core/EditorPreferences.h"
#include "editor/ActiveIconButton.h"
#include "editor/EditorRootViewHost.h"
#include "editor/EditorStyleCommands.h"
#include "editor/InkPopover.h"
#include "editor/LensMenu.h"
#include "editor/SaveMenuButton.h"
#include "editor/StickerButton.h"
#include "editor/StrokeMenu.h"
#include "editor/StyleMenu.h"
#include "ui/ColorMix.h"
#include "ui/DisposeLater.h"
#include "ui/GhostButtonStyle.h"
#include "ui/IconButtonStyle.h"
#include "ui/Motion.h"
#include "ui/Popover.h"
#include "ui/SlidingPill.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPropertyAnimation>
#include <QUndoStack>

#include <algorithm>

namespace quillo {

namespace {

constexpr qreal buttonSize = 30;
constexpr qreal pillRadius = 8;
const Spring toolSpring{0.28, 0.86};
const Spring styleSpring{0.16, 0.85};

// The selected tool: a white symbol over the sliding pill, which the toolbar draws behind it.
class SelectedToolStyle : public IconButtonStyle
{
public:
    SelectedToolStyle() : IconButtonStyle(buttonSize) {}
    Fills fills() const override { return {Qt::transparent, Qt::transparent, Qt::transparent}; }
    QColor labelColor() const override { return Qt::white; }
};

// A one-point line in the middle of its padding, in the separator colour of the moment.
class DividerLine : public QWidget
{
public:
    DividerLine(int height, int padding, QWidget *parent) : QWidget(parent)
    {
        setFixedSize(1 + 2 * padding, height);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(width() / 2, 0, 1, height()), Theme::separator());
    }
};

QString keys(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

struct CommandInfo
{
    const char *title;
    const char *symbol;
};

CommandInfo info(EditorToolbar::Command command)
{
    switch (command) {
    case EditorToolbar::Command::crop:
        return {QT_TRANSLATE_NOOP("EditorToolbar", "Crop"), "crop"};
    case EditorToolbar::Command::background:
        return {QT_TRANSLATE_NOOP("EditorToolbar", "Background"), "square.on.square.dashed"};
    case EditorToolbar::Command::redact:
        return {QT_TRANSLATE_NOOP("EditorToolbar", "Redact"), "eye.slash"};
    case EditorToolbar::Command::ask:
        return {QT_TRANSLATE_NOOP("EditorToolbar", "Ask Claude"), "bubble.left.and.text.bubble.right"};
    }
    return {"", ""};
}

QString commandHelp(EditorToolbar::Command command)
{
    switch (command) {
    case EditorToolbar::Command::crop:
        return EditorToolbar::tr("Crop (C)");
    case EditorToolbar::Command::background:
        return EditorToolbar::tr("Background & padding");
    case EditorToolbar::Command::redact:
        return EditorToolbar::tr("Redact secrets: API keys, passwords, emails, numbers and faces (%1)")
            .arg(keys(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    case EditorToolbar::Command::ask:
        return EditorToolbar::tr("Ask Claude about this capture (%1)")
            .arg(keys(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    }
    return {};
}

} // namespace

const QList<QList<Tool>> EditorToolbar::toolGroups = {
    {Tool::select},
    {Tool::rect, Tool::filledRect, Tool::ellipse, Tool::line, Tool::arrow},
    {Tool::text, Tool::counter, Tool::sticker},
    {Tool::highlighter, Tool::pencil},
    {Tool::magnify, Tool::measure},
    {Tool::pixelate, Tool::blur, Tool::spotlight},
};

EditorToolbar::EditorToolbar(EditorRootViewHost &host, EditorStyleCommands &commands,
                             EditorPreferences &preferences, QWidget *parent)
    : QWidget(parent), m_host(host), m_styleCommands(commands), m_preferences(preferences)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 1);
    row->setSpacing(4);
    if (windowButtonsRoom > 0)
        row->addSpacing(windowButtonsRoom);
    for (Command command : {Command::crop, Command::background, Command::redact, Command::ask})
        m_commands.insert(command, makeCommand(command, row));
    const auto followAvailability = [this] {
        m_commands.value(Command::ask)->setEnabled(m_host.availability().askClaude);
    };
    connect(&host, &EditorRootViewHost::availabilityChanged, this, followAvailability);
    followAvailability();
    row->addWidget(divider(20, 2, this));
    makeTools(row);
    row->addWidget(divider(20, 2, this));

    m_ink = new MenuLabelButton(4, 4, this);
    m_ink->setAccessibleName(tr("Ink"));
    connect(m_ink, &QAbstractButton::clicked, this, &EditorToolbar::toggleInkPopover);
    row->addWidget(m_ink);
    EditorDocument &doc = host.document();
    m_stroke = new StrokeMenu(
        doc.stroke(), [this](StrokeSize size) { m_styleCommands.setStroke(size); }, this);
    row->addWidget(m_stroke);
    // The row keeps its width whatever the tool (the room of the widest style control), so the window's
    // least width and the commands' titles do not come and go with it.
    m_styleRoom = new QWidget(this);
    m_styleRoom->setFixedWidth(styleControlRoom());
    m_styleSlot = new QHBoxLayout(m_styleRoom);
    m_styleSlot->setContentsMargins(0, 0, 0, 0);
    m_styleSlot->addStretch(1);
    row->addWidget(m_styleRoom);
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *undo = new StyledButton(std::make_unique<IconButtonStyle>(buttonSize), {}, this);
    undo->setSymbol(QStringLiteral("arrow.uturn.backward"));
    undo->setToolTip(tr("Undo (%1)").arg(keys(Qt::CTRL | Qt::Key_Z)));
    connect(undo, &QAbstractButton::clicked, this, [this] {
        m_host.commitTextEditing();
        m_host.document().undoStack()->undo();
    });
    auto *redo = new StyledButton(std::make_unique<IconButtonStyle>(buttonSize), {}, this);
    redo->setSymbol(QStringLiteral("arrow.uturn.forward"));
    redo->setToolTip(tr("Redo (%1)").arg(keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    connect(redo, &QAbstractButton::clicked, this, [this] { m_host.document().undoStack()->redo(); });
    auto *copy = new StyledButton(std::make_unique<GhostButtonStyle>(8, buttonSize, true), tr("Copy"), this);
    copy->setToolTip(tr("Copy (%1)").arg(keys(Qt::CTRL | Qt::Key_C)));
    connect(copy, &QAbstractButton::clicked, this, [this] { m_host.copy(); });
    m_undo = undo;
    m_redo = redo;
    m_copy = copy;
    m_save = new SaveMenuButton(host, this);
    row->addWidget(undo);
    row->addWidget(redo);
    row->addWidget(copy);
    row->addWidget(m_save);

    connect(&doc, &EditorDocument::toolChanged, this, [this] {
        refreshTools(true);
        refreshInk(true);
        rebuildStyleControl();
    });
    for (auto signal : {&EditorDocument::arrowStyleChanged, &EditorDocument::textPresetChanged,
                        &EditorDocument::blurModeChanged})
        connect(&doc, signal, this, &EditorToolbar::rebuildStyleControl);
    connect(&doc, &EditorDocument::inkChanged, this, [this] { refreshInk(false); });
    connect(&doc, &EditorDocument::highlighterColorChanged, this, [this] { refreshInk(false); });
    connect(&doc, &EditorDocument::strokeChanged, this,
            [this] { m_stroke->setStroke(m_host.document().stroke()); });
    connect(&doc, &EditorDocument::backgroundPanelOpenChanged, this, &EditorToolbar::refreshCommands);
    connect(&doc, &EditorDocument::revisionChanged, this, &EditorToolbar::refreshUndo);
    connect(doc.undoStack(), &QUndoStack::indexChanged, this, &EditorToolbar::refreshUndo);
    connect(&host, &EditorRootViewHost::cropChanged, this, [this] {
        refreshCommands();
        refreshTools(false);
    });
    connect(&preferences, &EditorPreferences::showColorNamesChanged, this, [this] { refreshInk(false); });

    refreshCommands();
    refreshTools(false);
    refreshInk(false);
    refreshUndo();
    rebuildStyleControl();
}

QWidget *EditorToolbar::divider(int height, int padding, QWidget *parent)
{
    return new DividerLine(height, padding, parent);
}

QString EditorToolbar::inkHelp(quint32 color, bool showColorNames)
{
    if (!showColorNames)
        return QStringLiteral("Ink");
    for (const Ink &ink : Theme::inks()) {
        if (ink.hex == color)
            return ink.name;
    }
    return QStringLiteral("Custom ink");
}

ActiveIconButton *EditorToolbar::makeCommand(Command command, QHBoxLayout *row)
{
    const CommandInfo about = info(command);
    const QString title = tr(about.title);
    auto *button = new ActiveIconButton(buttonSize, title, this);
    button->setSymbol(QString::fromLatin1(about.symbol));
    button->setShowsTitleAndSymbol(true);
    button->setLabelPadding(6);
    button->setAccessibleName(title);
    button->setToolTip(commandHelp(command));
    connect(button, &QAbstractButton::clicked, this, [this, command] {
        switch (command) {
        case Command::crop:
            m_host.beginCrop();
            break;
        case Command::background:
            m_styleCommands.toggleBackgroundPanel();
            break;
        case Command::redact:
            m_host.redactSecrets();
            break;
        case Command::ask:
            SaveMenuButton::askAbout(m_host);
            break;
        }
    });
    row->addWidget(button);
    return button;
}

void EditorToolbar::makeTools(QHBoxLayout *row)
{
    m_pill = new SlidingPill(pillRadius, this);
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int group = 0; group < toolGroups.size(); ++group) {
        if (group > 0)
            row->addWidget(divider(20, 2, this));
        auto *tools = new QHBoxLayout;
        tools->setSpacing(2);
        for (Tool tool : toolGroups.at(group)) {
            auto *button = new ActiveIconButton(buttonSize, {}, this, std::make_unique<SelectedToolStyle>());
            button->setSymbol(symbolName(tool));
            button->setAccessibleName(displayName(tool));
            button->setToolTip(QStringLiteral("%1 (%2)").arg(displayName(tool), shortcutKey(tool)));
            button->setCheckable(true);
            button->installEventFilter(this);
            connect(button, &QAbstractButton::clicked, this, [this, tool, button] {
                m_styleCommands.selectTool(tool);
                // A click on the current tool changes nothing, so its check comes back here.
                button->setChecked(selectedTool() == tool);
            });
            m_tools.insert(tool, button);
            tools->addWidget(button);
        }
        row->addLayout(tools);
    }
    m_pill->lower();
}

std::optional<Tool> EditorToolbar::selectedTool() const
{
    if (m_host.crop() || !m_tools.contains(m_host.document().tool()))
        return std::nullopt;
    return m_host.document().tool();
}

quint32 EditorToolbar::currentColor() const
{
    const EditorDocument &doc = m_host.document();
    return doc.tool() == Tool::highlighter ? doc.highlighterColor() : doc.ink();
}

void EditorToolbar::refreshCommands()
{
    // The panel opens and closes with the larger spring; a crop starts at once.
    m_commands.value(Command::crop)->setActive(m_host.crop().has_value());
    m_commands.value(Command::background)->setActive(m_host.document().backgroundPanelOpen(), toolSpring);
}

void EditorToolbar::refreshTools(bool animate)
{
    const std::optional<Tool> selected = selectedTool();
    // The symbols turn white and back as the pill slides under them.
    const std::optional<Spring> motion = animate ? std::optional<Spring>(toolSpring) : std::nullopt;
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it) {
        it.value()->setActive(selected == it.key(), motion);
        it.value()->setChecked(selected == it.key());
    }
    placePill(animate);
}

void EditorToolbar::placePill(bool animate)
{
    const std::optional<Tool> selected = selectedTool();
    if (!selected) {
        m_pill->hide();
        return;
    }
    const QRect target = m_tools.value(*selected)->geometry();
    if (animate && m_pill->isVisible() && isVisible()) {
        Motion::animateView(m_pill, "geometry", target, toolSpring);
        return;
    }
    m_pill->setGeometry(target);
    m_pill->show();
}

bool EditorToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // Layout moved the selected button: the pill follows at once.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && selectedTool() &&
        watched == m_tools.value(*selectedTool()))
        placePill(false);
    return QWidget::eventFilter(watched, event);
}

void EditorToolbar::refreshInk(bool animate)
{
    const quint32 color = currentColor();
    m_ink->setToolTip(inkHelp(color, m_preferences.showColorNames()));
    const QColor target = Theme::colorFromHex(color);
    if (target == m_inkTo)
        return;
    m_inkFrom = shownInk();
    m_inkTo = target;
    // Between the highlighter and the other tools the swatch moves with the pill; a new pick shows at once.
    if (animate && isVisible() && m_inkFrom.isValid()) {
        m_inkProgress = 0;
        Motion::animateView(this, "inkProgress", 1.0, toolSpring);
        return;
    }
    Motion::setView(this, "inkProgress", 1.0);
}

QColor EditorToolbar::shownInk() const
{
    if (!m_inkFrom.isValid())
        return m_inkTo;
    return mixFill(m_inkFrom, m_inkTo, std::clamp(m_inkProgress, 0.0, 1.0));
}

void EditorToolbar::setInkProgress(qreal progress)
{
    m_inkProgress = progress;
    MenuLabelButton::Part swatch = MenuLabelButton::swatch(0, 18);
    swatch.color = shownInk();
    m_ink->setParts({swatch});
}

void EditorToolbar::refreshUndo()
{
    const QUndoStack *stack = m_host.document().undoStack();
    m_undo->setEnabled(stack->canUndo());
    m_redo->setEnabled(stack->canRedo());
}

void EditorToolbar::rebuildStyleControl()
{
    // Another tool's control fades in over the old one fading out; a new title of the same control just
    // shows.
    const Tool tool = m_host.document().tool();
    const bool animate = isVisible() && tool != m_styleTool;
    m_styleTool = tool;
    // A keyboard pick rebuilds the control it was made in; the focus stays with the control, not the next
    // button. The window's focus widget still names it while its menu is up.
    const bool hadFocus = m_styleControl && window()->focusWidget() == m_styleControl;
    // Later: the old control may be the sender of the change that led here.
    if (m_styleControl) {
        if (animate && m_styleControl->isVisible())
            Motion::leaveView(m_styleControl, this, styleSpring);
        m_styleSlot->removeWidget(m_styleControl);
        disposeLater(m_styleControl);
    }
    m_styleControl = makeStyleControl();
    if (m_styleControl) {
        m_styleSlot->insertWidget(0, m_styleControl);
        // Made after the other controls, it would join the tab chain last.
        QWidget::setTabOrder(m_stroke, m_styleControl);
        if (hadFocus) {
            // The layout shows a new child only later, and a hidden widget takes no focus.
            m_styleControl->show();
            m_styleControl->setFocus(Qt::OtherFocusReason);
        }
        if (animate)
            Motion::enterView(m_styleControl, styleSpring);
    }
    updateFit();
}

QWidget *EditorToolbar::makeStyleControl()
{
    EditorDocument &doc = m_host.document();
    EditorStyleCommands &commands = m_styleCommands;
    switch (doc.tool()) {
    case Tool::arrow:
        return StyleMenu::make<ArrowStyle>(
            enumLabel(doc.arrowStyle()), enumCases<ArrowStyle>(), [](ArrowStyle s) { return enumLabel(s); },
            [&commands](ArrowStyle s) { commands.setArrowStyle(s); }, this);
    case Tool::text:
        return StyleMenu::make<TextPreset>(
            enumLabel(doc.textPreset()), enumCases<TextPreset>(), [](TextPreset p) { return enumLabel(p); },
            [&commands](TextPreset p) { commands.setTextPreset(p); }, this);
    case Tool::blur:
        return StyleMenu::make<BlurMode>(
            enumLabel(doc.blurMode()), enumCases<BlurMode>(), [](BlurMode m) { return enumLabel(m); },
            [&commands](BlurMode m) { commands.setBlurMode(m); }, this);
    case Tool::magnify:
        return new LensMenu(doc, commands, this);
    case Tool::sticker:
        return new StickerButton(doc, commands, m_host.windowSystem(), this);
    default:
        return nullptr;
    }
}

int EditorToolbar::styleControlRoom()
{
    static const int room = [] {
        QStringList titles;
        for (ArrowStyle style : enumCases<ArrowStyle>())
            titles << enumLabel(style);
        for (TextPreset preset : enumCases<TextPreset>())
            titles << enumLabel(preset);
        for (BlurMode mode : enumCases<BlurMode>())
            titles << enumLabel(mode);
        // The lens label is drawn as a style label is, with a narrower least width.
        for (double factor : LensMenu::zoomFactors)
            titles << LensMenu::title(factor, true);
        int widest = 0;
        for (const QString &title : std::as_const(titles))
            widest = std::max(widest, StyleMenu(title, {}, [](int) {}).sizeHint().width());
        return widest;
    }();
    return room;
}

void EditorToolbar::toggleInkPopover()
{
    if (m_inkPopover) {
        m_inkPopover->close();
        return;
    }
    auto *content = new InkPopover(m_host, m_styleCommands, m_preferences);
    m_inkPopover = new Popover(content, m_host.windowSystem(), this);
    m_inkPopover->setAttribute(Qt::WA_DeleteOnClose);
    connect(content, &InkPopover::closeRequested, m_inkPopover, &QWidget::close);
    m_inkPopover->showBelow(m_ink);
}

void EditorToolbar::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        it.value()->setText(compact ? QString() : tr(info(it.key()).title));
        it.value()->setShowsTitleAndSymbol(!compact);
        it.value()->setLabelPadding(compact ? 0 : 6);
    }
}

int EditorToolbar::titlesWidth() const
{
    int titles = 0;
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        StyledButton probe(std::make_unique<IconButtonStyle>(buttonSize), tr(info(it.key()).title));
        probe.setSymbol(QString::fromLatin1(info(it.key()).symbol));
        probe.setShowsTitleAndSymbol(true);
        probe.setLabelPadding(6);
        titles += probe.sizeHint().width() - int(buttonSize);
    }
    return titles;
}

void EditorToolbar::updateFit()
{
    if (!layout())
        return;
    // The row's width with icon-only commands and what their titles add; the icon-only row is the least
    // the toolbar needs.
    if (m_titlesWidth == 0)
        m_titlesWidth = titlesWidth();
    const int current = layout()->sizeHint().width();
    m_compactWidth = m_compact ? current : current - m_titlesWidth;
    setMinimumWidth(m_compactWidth);
    setCompact(titledWidth() > width());
}

void EditorToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateFit();
}

void EditorToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panel());
    painter.fillRect(QRect(0, height - 1, width(), 1), Theme::separator());
}

} // namespace quillo
