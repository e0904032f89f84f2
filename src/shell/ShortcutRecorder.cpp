// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShortcutRecorder.h"

#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/KeyCodeTable.h"
#include "shell/RecordingSession.h"
#include "shell/SystemShortcutChecker.h"
#include "ui/IconLibrary.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillo {

namespace {

constexpr qreal disabledOpacity = 0.45;
constexpr qreal spacing = 6;
const Spring recordingSpring{0.16, 0.85};
// Room around the capsule for the focus ring: 3 points out, 6 wide.
constexpr qreal ringMargin = 6;

bool isKey(int key, int designKeyCode)
{
    return KeyCodeTable::qtKey(designKeyCode) == static_cast<Qt::Key>(key);
}

} // namespace

QString ShortcutRecorder::addModifierMessage()
{
    return tr("Add a modifier key");
}

QString ShortcutRecorder::alreadyUsedMessage(const QString &title)
{
    return tr("Already used by %1").arg(title);
}

QString ShortcutRecorder::systemConflictMessage()
{
    return tr("Conflicts with the desktop's screenshot shortcut — turn it off in the keyboard settings");
}

QString ShortcutRecorder::heldByOtherProgramMessage()
{
    return tr("Already used by another application");
}

QString ShortcutRecorder::proposedToDesktopMessage()
{
    return tr("Proposed to the desktop — it may ask you first, and its keyboard settings keep the final key");
}

QString ShortcutRecorder::notTakenByDesktopMessage()
{
    return tr("The desktop did not take this shortcut — set it in the desktop's keyboard settings");
}

QString ShortcutRecorder::desktopBindingTip()
{
    return tr("The desktop binds this shortcut. Change it in the desktop's keyboard settings, or record keys "
              "here to propose them.");
}

ShortcutRecorder::ShortcutRecorder(GlobalShortcuts &shortcuts, const SystemShortcutChecker &checker,
                                   ShortcutName name, bool large, QWidget *parent)
    : QWidget(parent), m_shortcuts(shortcuts), m_checker(checker), m_name(std::move(name)), m_large(large),
      m_beep([] { QApplication::beep(); })
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Shortcut"));
    if (m_shortcuts.boundByDesktop())
        setToolTip(desktopBindingTip());
    connect(&m_shortcuts, &GlobalShortcuts::shortcutsChanged, this, &ShortcutRecorder::reload);
    connect(&m_shortcuts, &GlobalShortcuts::grabRefused, this, [this](const QString &identifier) {
        if (identifier == m_name.identifier)
            emit message(m_shortcuts.boundByDesktop() ? notTakenByDesktopMessage()
                                                      : heldByOtherProgramMessage());
    });
    reload();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // Deleting the session ends it (the shortcuts come back on) without calling back into this dying widget.
    delete m_session.data();
}

QString ShortcutRecorder::labelText() const
{
    if (m_recording)
        return tr("Type shortcut…");
    // Where the desktop binds the keys, its own text of the trigger it bound (ours until it answers).
    const QString bound = m_shortcuts.bindingText(m_name);
    return bound.isEmpty() ? tr("Record shortcut") : bound;
}

bool ShortcutRecorder::showsClearButton() const
{
    return m_shortcut && !m_recording && isEnabled();
}

void ShortcutRecorder::setBeep(std::function<void()> beep)
{
    m_beep = std::move(beep);
}

void ShortcutRecorder::reload()
{
    m_shortcut = m_shortcuts.binding(m_name);
    updateAccessibility();
    updateGeometry();
    update();
}

void ShortcutRecorder::startRecording()
{
    if (!isEnabled() || m_recording)
        return;
    setRecording(true);
    auto *session = new RecordingSession(
        m_shortcuts,
        [this](QKeyEvent *event) { handleKey(event->key(), event->modifiers(), event->nativeScanCode()); },
        [this] {
            if (m_session)
                m_session->deleteLater();
            m_session = nullptr;
            setRecording(false);
        },
        this);
    m_session = session;
    session->start();
}

void ShortcutRecorder::cancelRecording()
{
    endSession();
}

void ShortcutRecorder::endSession()
{
    if (m_session)
        m_session->end();
    setRecording(false);
}

void ShortcutRecorder::clear()
{
    m_shortcuts.setBinding(m_name, std::nullopt);
    m_shortcut.reset();
    update();
}

void ShortcutRecorder::refuse(const QString &text)
{
    emit message(text);
    if (m_beep)
        m_beep();
}

void ShortcutRecorder::handleKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    // Pressing a modifier on its way to a combination is no key press of its own.
    if (KeyChord::isModifierKey(key))
        return;
    const Qt::KeyboardModifiers relevant = modifiers & KeyChord::relevantModifiers;
    if (isKey(key, 53)) { // Escape
        endSession();
        return;
    }
    const bool isDelete = isKey(key, 51) || isKey(key, 117); // Delete, Forward Delete
    if (isDelete && relevant == Qt::ShiftModifier) {
        refuse(addModifierMessage());
        return;
    }
    if (isDelete && relevant == Qt::NoModifier) {
        clear();
        endSession();
        return;
    }
    if (!isDelete && !(relevant & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        refuse(addModifierMessage());
        return;
    }
    const auto chord = m_shortcuts.chordFromKeyEvent(key, modifiers, nativeScanCode);
    if (!chord)
        return;
    if (const auto title = m_shortcuts.titleUsing(*chord, m_name.identifier)) {
        refuse(alreadyUsedMessage(*title));
        return;
    }
    m_shortcuts.setBinding(m_name, chord);
    m_shortcut = chord;
    // Stored anyway: the user may prefer to switch the desktop's key off. A desktop that binds our keys
    // settles clashes itself (the checker finds none there) and has the last word on the key.
    if (m_checker.conflicts(*chord))
        emit message(systemConflictMessage());
    else if (m_shortcuts.boundByDesktop() && !m_shortcuts.isRefused(m_name))
        emit message(proposedToDesktopMessage());
    endSession();
}

void ShortcutRecorder::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    // Motion picks the quick spring under Reduce Motion.
    Motion::animateView(this, "recordingProgress", recording ? 1.0 : 0.0, recordingSpring);
    updateAccessibility();
    updateGeometry();
    update();
    emit recordingChanged(recording);
}

void ShortcutRecorder::setRecordingProgress(qreal progress)
{
    m_recordingProgress = progress;
    update();
}

void ShortcutRecorder::updateAccessibility()
{
    const QString bound = m_shortcuts.bindingText(m_name);
    setAccessibleDescription(bound.isEmpty() ? tr("None") : bound);
}

QFont ShortcutRecorder::labelFont() const
{
    if (!m_large)
        return Theme::keyFont();
    QFont font = Theme::systemFont(22, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    return font;
}

QSize ShortcutRecorder::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal inset = m_large ? 22 : 10;
    const qreal clearSide = m_large ? 16 : 11;
    qreal width = metrics.horizontalAdvance(labelText()) + 2 * inset;
    if (showsClearButton())
        width += spacing + clearSide;
    const QSize minimum = minimumSizeHint();
    return QSize(qMax(minimum.width(), qCeil(width + 2 * ringMargin)),
                 qMax(minimum.height(), qCeil(metrics.height() + 8 + 2 * ringMargin)));
}

QSize ShortcutRecorder::minimumSizeHint() const
{
    const int margin = qCeil(2 * ringMargin);
    return m_large ? QSize(200 + margin, 56 + margin) : QSize(92 + margin, 26 + margin);
}

QRectF ShortcutRecorder::capsuleRect() const
{
    return QRectF(rect()).adjusted(ringMargin, ringMargin, -ringMargin, -ringMargin);
}

QRectF ShortcutRecorder::clearButtonRect() const
{
    const qreal side = m_large ? 16 : 11;
    const QRectF capsule = capsuleRect();
    const qreal inset = m_large ? 22 : 10;
    return QRectF(capsule.right() - inset - side, capsule.center().y() - side / 2, side, side);
}

void ShortcutRecorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);

    const QRectF capsule = capsuleRect();
    const qreal radius = capsule.height() / 2;
    // The spring may overshoot a little; colours and widths stay within their two states.
    const qreal progress = qBound(0.0, m_recordingProgress, 1.0);
    if (progress > 0) {
        painter.setPen(QPen(Theme::accentTint(), 6 * progress));
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = capsule.adjusted(-3, -3, 3, 3);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    const QColor idleFill = m_shortcut ? Theme::surface() : Theme::fill();
    painter.setPen(QPen(Theme::blend(Theme::separator(), progress, Theme::accent()), 1 + 0.5 * progress));
    painter.setBrush(Theme::blend(idleFill, progress, Theme::accentTint()));
    painter.drawRoundedRect(capsule, radius, radius);

    const QColor textColour =
        m_recording ? Theme::accent() : (m_shortcut ? Theme::text() : Theme::textSecondary());
    painter.setPen(textColour);
    painter.setFont(labelFont());
    QRectF textArea = capsule;
    if (showsClearButton())
        textArea.setRight(clearButtonRect().left() - spacing);
    painter.drawText(textArea, Qt::AlignCenter, labelText());

    if (!showsClearButton())
        return;
    const QRectF button = clearButtonRect();
    painter.setOpacity(m_hover ? 1.0 : 0.6);
    const QPixmap icon = IconLibrary::pixmap(QStringLiteral("xmark.circle.fill"), button.width(),
                                             Theme::textTertiary(), devicePixelRatioF());
    if (!icon.isNull()) {
        painter.drawPixmap(button.topLeft(), icon);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::textTertiary());
    painter.drawEllipse(button);
    painter.setPen(QPen(Theme::surface(), 1.5));
    const QRectF cross = button.adjusted(button.width() * 0.3, button.height() * 0.3, -button.width() * 0.3,
                                         -button.height() * 0.3);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

void ShortcutRecorder::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !isEnabled())
        return;
    if (m_recording) {
        cancelRecording();
        return;
    }
    if (showsClearButton() && clearButtonRect().adjusted(-3, -3, 3, 3).contains(event->position())) {
        clear();
        return;
    }
    startRecording();
}

void ShortcutRecorder::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void ShortcutRecorder::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void ShortcutRecorder::showEvent(QShowEvent *event)
{
    reload();
    QWidget::showEvent(event);
}

void ShortcutRecorder::hideEvent(QHideEvent *event)
{
    endSession();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            endSession();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace quillo
