// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEditorWindow.h"

#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/IconButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastView.h"
#include "video/ElidedLabel.h"
#include "video/ProgressRing.h"
#include "video/VideoAnnotationDocument.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// The toolbar paints its own band and the separator along its bottom edge.
class ToolbarBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::panel());
        painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::separator());
    }
};

StyledButton *iconButton(const QString &symbol, const QString &help, QWidget *parent)
{
    auto *button = new StyledButton(std::make_unique<IconButtonStyle>(30), {}, parent);
    button->setSymbol(symbol);
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

// "Exporting 42%", "Redacting 13%": secondary text, shortened where the row has no room for it.
QLabel *progressLabel(QWidget *parent)
{
    auto *label = new ElidedLabel(parent);
    label->setFont(Theme::captionFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::textSecondary());
    label->setPalette(palette);
    label->hide();
    return label;
}

StyledButton *ghostButton(const QString &text, QWidget *parent)
{
    return new StyledButton(std::make_unique<GhostButtonStyle>(8, 30, true), text, parent);
}

} // namespace

VideoEditorWindow::VideoEditorWindow(bool isGIF, ToastCenter &toast, VideoAnnotationDocument *undoTarget,
                                     QWidget *stage, QWidget *parent)
    : QWidget(parent, Qt::Window), m_isGIF(isGIF), m_undoTarget(undoTarget), m_stage(stage)
{
    resize(isGIF ? gifSize : movieSize);
    m_minimum = isGIF ? gifMinimum : movieMinimum;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolbar());
    keepToolRowWhole();
    stage->setParent(this);
    layout->addWidget(stage, 1);
    m_toastView = new ToastView(toast, stage, toastBottomMargin);
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, this, &VideoEditorWindow::togglePlayRequested);
}

VideoEditorWindow::Placement VideoEditorWindow::placement(bool isGIF, const QRect &visible)
{
    // Qt sizes a window as asked even where that runs past the screen's edge (at scale 2 a 1080-pixel
    // screen is 540 points high): the bottom, with the timeline, would be out of sight. The frame's position
    // is given, not the contents': window managers place that one alike.
    const QSize room = visible.marginsRemoved(frameAllowance).size().expandedTo(QSize(1, 1));
    const QSize size = (isGIF ? gifSize : movieSize).boundedTo(room);
    QRect frame(QPoint(), size.grownBy(frameAllowance));
    frame.moveCenter(visible.center());
    return {frame.topLeft(), size, (isGIF ? gifMinimum : movieMinimum).boundedTo(size)};
}

void VideoEditorWindow::placeOn(const QRect &visible)
{
    if (visible.isEmpty())
        return;
    const Placement placed = placement(m_isGIF, visible);
    m_minimum = placed.minimum;
    m_widest = placed.size.width();
    keepToolRowWhole();
    resize(placed.size);
    move(placed.position);
}

QWidget *VideoEditorWindow::makeToolbar()
{
    m_toolbar = new ToolbarBand(this);
    m_toolbar->setFixedHeight(toolbarHeight);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(10, 0, 10, 1);
    row->setSpacing(6);
    if (!m_isGIF) {
        auto *trim = new StyledButton(std::make_unique<IconButtonStyle>(30), tr("Trim"), m_toolbar);
        trim->setSymbol(QStringLiteral("scissors"));
        trim->setShowsTitleAndSymbol(true);
        trim->setLabelPadding(8);
        row->addWidget(addButton(Action::trim, trim));
        auto *redact = new StyledButton(std::make_unique<IconButtonStyle>(30), tr("Redact"), m_toolbar);
        redact->setSymbol(QStringLiteral("eye.slash"));
        redact->setShowsTitleAndSymbol(true);
        redact->setLabelPadding(8);
        redact->setToolTip(tr("Find emails, keys and other secrets on screen and pixelate them (runs on this "
                              "computer)"));
        row->addWidget(addButton(Action::redact, redact));
        m_redactRing = new ProgressRing(m_toolbar);
        m_redactRing->hide();
        row->addWidget(m_redactRing);
        m_redactProgress = progressLabel(m_toolbar);
        row->addWidget(m_redactProgress);
    }
    // The export's status lives in the row's free room and gives way first: the buttons keep their size.
    auto *status = new QWidget(m_toolbar);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    statusRow->addStretch(1);
    m_exportRing = new ProgressRing(status);
    m_exportRing->hide();
    statusRow->addWidget(m_exportRing);
    m_exportProgress = progressLabel(status);
    statusRow->addWidget(m_exportProgress);
    row->addWidget(status, 1);
    m_exportCancel = ghostButton(tr("Cancel"), m_toolbar);
    // Its room is kept while it is hidden: an export starting neither moves the buttons nor widens the
    // window.
    QSizePolicy cancelPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cancelPolicy.setRetainSizeWhenHidden(true);
    m_exportCancel->setSizePolicy(cancelPolicy);
    m_exportCancel->setToolTip(tr("Stop the export"));
    m_exportCancel->hide();
    connect(m_exportCancel, &QAbstractButton::clicked, this, &VideoEditorWindow::exportCancelRequested);
    row->addWidget(m_exportCancel);
    row->addWidget(
        addButton(Action::reveal, iconButton(QStringLiteral("folder"), tr("Show in Files"), m_toolbar)));
    auto *upload = iconButton(QStringLiteral("icloud.and.arrow.up"), tr("Upload & copy link"), m_toolbar);
    // Enabled by the controller while an upload service is set up.
    upload->setEnabled(false);
    row->addWidget(addButton(Action::upload, upload));
    row->addWidget(addButton(Action::copy, ghostButton(tr("Copy"), m_toolbar)));
    if (!m_isGIF) {
        row->addWidget(addButton(Action::exportGIF, ghostButton(tr("Export GIF"), m_toolbar)));
        row->addWidget(
            addButton(Action::save, new StyledButton(std::make_unique<GradientButtonStyle>(9, 30, 12),
                                                     tr("Save"), m_toolbar)));
    }
    return m_toolbar;
}

StyledButton *VideoEditorWindow::addButton(Action action, StyledButton *button)
{
    m_buttons[action] = button;
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, [this, action] { emit actionTriggered(action); });
    return button;
}

StyledButton *VideoEditorWindow::button(Action action) const
{
    const auto it = m_buttons.find(action);
    return it == m_buttons.end() ? nullptr : it->second;
}

QList<VideoEditorWindow::Action> VideoEditorWindow::toolbarActions() const
{
    QList<std::pair<int, Action>> placed;
    for (const auto &[action, button] : m_buttons)
        placed.append({button->geometry().x(), action});
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Action> actions;
    for (const auto &entry : placed)
        actions.append(entry.second);
    return actions;
}

VideoEditorWindow::UndoKey VideoEditorWindow::undoKeyFor(int key, Qt::KeyboardModifiers modifiers,
                                                         bool textFieldFocused)
{
    if (textFieldFocused || key != Qt::Key_Z)
        return UndoKey::none;
    // Caps Lock and the keypad flag do not count; Alt or Meta make it another command.
    const Qt::KeyboardModifiers chord =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord == Qt::ControlModifier)
        return UndoKey::undo;
    if (chord == (Qt::ControlModifier | Qt::ShiftModifier))
        return UndoKey::redo;
    return UndoKey::none;
}

bool VideoEditorWindow::isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

bool VideoEditorWindow::textFieldFocused() const
{
    return isTextField(focusWidget());
}

void VideoEditorWindow::keepKeysOn(QWidget *keys)
{
    m_keys = keys;
    // Only focus changes by a click are looked at; the filter sees the reason, focusChanged() does not.
    qApp->installEventFilter(this);
}

// The window is never narrower than its tool row at full size (where the screen has the room): squeezed, its
// buttons would lie on top of one another (the export's status gives way first, as it takes only the row's
// free room).
void VideoEditorWindow::keepToolRowWhole()
{
    // A screen narrower than the row squeezes it still: the whole window stays in sight first.
    const int row = std::min(m_toolbar->minimumSizeHint().width(), m_widest);
    setMinimumSize(std::max(m_minimum.width(), row), m_minimum.height());
}

bool VideoEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Layouts ask the window to lay out again when the row changes (a style menu shown, a button hidden).
    if (watched == this && event->type() == QEvent::LayoutRequest)
        keepToolRowWhole();
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && watched->isWidgetType()) {
        auto *control = static_cast<QWidget *>(watched);
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            giveKeysBack(control);
        else
            m_pressedControl = control;
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressedControl) {
        giveKeysBack(m_pressedControl);
        m_pressedControl = nullptr;
    }
    return QWidget::eventFilter(watched, event);
}

void VideoEditorWindow::giveKeysBack(QWidget *focus)
{
    if (!m_keys || focus->window() != this || focus == m_keys || m_keys->isAncestorOf(focus) ||
        isTextField(focus))
        return;
    // After the click has been handled: the control may still move the focus itself (a bar that hides
    // after its button's click hands the focus on to the next control).
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QWidget *now = focusWidget();
            if (m_keys && now != m_keys && !(now && m_keys->isAncestorOf(now)) && !isTextField(now))
                m_keys->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void VideoEditorWindow::keyPressEvent(QKeyEvent *event)
{
    const UndoKey meaning =
        m_undoTarget ? undoKeyFor(event->key(), event->modifiers(), textFieldFocused()) : UndoKey::none;
    if (meaning == UndoKey::none) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Handled whether or not there is anything to undo or redo.
    if (meaning == UndoKey::undo)
        m_undoTarget->undoStack()->undo();
    else
        m_undoTarget->undoStack()->redo();
    event->accept();
}

void VideoEditorWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}

void VideoEditorWindow::addAnnotationControls(QWidget *tools, QWidget *timeline)
{
    auto *row = static_cast<QHBoxLayout *>(m_toolbar->layout());
    const QWidget *trim = button(Action::trim);
    tools->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->insertWidget(trim ? row->indexOf(trim) + 1 : 0, tools);
    m_timeline = timeline;
    static_cast<QVBoxLayout *>(layout())->addWidget(timeline);
}

void VideoEditorWindow::setExportProgress(std::optional<double> fraction)
{
    m_exportRing->setVisible(fraction.has_value());
    m_exportProgress->setVisible(fraction.has_value());
    m_exportCancel->setVisible(fraction.has_value());
    if (!fraction)
        return;
    m_exportRing->setValue(*fraction);
    // Floored: 100% only once the last frame is written.
    m_exportProgress->setText(
        tr("Exporting %1%").arg(int(std::floor(std::clamp(*fraction, 0.0, 1.0) * 100))));
}

void VideoEditorWindow::setRedactProgress(std::optional<double> fraction)
{
    StyledButton *redact = button(Action::redact);
    if (!redact)
        return;
    redact->setVisible(!fraction);
    m_redactRing->setVisible(fraction.has_value());
    m_redactProgress->setVisible(fraction.has_value());
    if (!fraction)
        return;
    m_redactRing->setValue(*fraction);
    m_redactProgress->setText(tr("Redacting %1%").arg(int(std::lround(*fraction * 100))));
}

void VideoEditorWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::background());
}

} // namespace quillo
