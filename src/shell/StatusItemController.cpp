// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StatusItemController.h"

#include "shell/GlobalShortcuts.h"
#include "ui/IconLibrary.h"
#include "shell/PermissionManager.h"
#include "ui/Scheduler.h"
#include "ui/Theme.h"

#include <QAction>
#include <QCursor>
#include <QPainter>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

inline void initShellResources()
{
    Q_INIT_RESOURCE(quillo_app);
}

namespace quillo {

namespace {

const QString glyphName = QStringLiteral("MenuBarGlyph");
constexpr int glyphPixels = 64;

QColor pausedColor()
{
    return QColor(0xFF, 0x95, 0x00);
}

void ensureResources()
{
    static const bool loaded = [] {
        initShellResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

// A menu symbol from the interface kit, else from the shell's own set (drawn black, tinted here).
QIcon symbolIcon(const QString &symbol, const QColor &color)
{
    if (symbol.isEmpty())
        return {};
    if (IconLibrary::resourcePath(symbol))
        return IconLibrary::icon(symbol, color);
    ensureResources();
    QSvgRenderer renderer(QStringLiteral(":/quillo/shell/symbols/%1.svg").arg(symbol));
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The highlight: a rounded, accent-tinted plate behind the picture.
QPixmap iconCanvas(bool highlighted)
{
    QPixmap pixmap(glyphPixels, glyphPixels);
    pixmap.fill(Qt::transparent);
    if (highlighted) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = Theme::accent();
        tint.setAlphaF(0.45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        const qreal radius = glyphPixels * 5.0 / 22;
        painter.drawRoundedRect(QRectF(pixmap.rect()), radius, radius);
    }
    return pixmap;
}

QPixmap drawGlyph(bool highlighted)
{
    ensureResources();
    QPixmap pixmap = iconCanvas(highlighted);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(QStringLiteral(":/quillo/shell/menubar-glyph.svg"));
    if (renderer.isValid())
        renderer.render(&painter, QRectF(pixmap.rect()).adjusted(4, 4, -4, -4));
    return pixmap;
}

QIcon recordingIcon(bool paused, bool highlighted)
{
    QPixmap pixmap = iconCanvas(highlighted);
    const QPixmap symbol =
        IconLibrary::pixmap(paused ? QStringLiteral("pause.circle.fill") : QStringLiteral("stop.circle.fill"),
                            glyphPixels - 8, paused ? pausedColor() : Theme::danger());
    if (!symbol.isNull()) {
        QPainter painter(&pixmap);
        painter.drawPixmap(QRect(4, 4, glyphPixels - 8, glyphPixels - 8), symbol);
    }
    return QIcon(pixmap);
}

QKeySequence shownShortcut(const GlobalShortcuts &shortcuts, const StatusMenuModel::Entry &entry)
{
    if (entry.shortcut) {
        if (const std::optional<KeyChord> chord = shortcuts.binding(*entry.shortcut))
            return QKeySequence(QKeyCombination(chord->modifiers, chord->key));
        return {};
    }
    return entry.keyEquivalent;
}

} // namespace

StatusItemController::StatusItemController(GlobalShortcuts &shortcuts, PermissionManager &permissions,
                                           Scheduler &scheduler, Hooks hooks, QObject *parent)
    : QObject(parent), m_shortcuts(shortcuts), m_permissions(permissions), m_scheduler(scheduler),
      m_hooks(std::move(hooks))
{
    m_menu.setMinimumWidth(264);
    m_menu.setToolTipsVisible(false);
    connect(&m_menu, &QMenu::aboutToShow, this, [this] {
        menuNeedsUpdate();
        menuWillOpen();
    });
    connect(&m_menu, &QMenu::aboutToHide, this, &StatusItemController::menuDidClose);
    connect(&m_shortcuts, &GlobalShortcuts::shortcutsChanged, this, &StatusItemController::shortcutsChanged);
}

StatusItemController::~StatusItemController() = default;

QIcon StatusItemController::glyph(bool highlighted)
{
    return QIcon(drawGlyph(highlighted));
}

void StatusItemController::install()
{
    if (m_trayIcon)
        return;
    m_trayIcon = std::make_unique<QSystemTrayIcon>();
    m_trayIcon->setContextMenu(&m_menu);
    // A plain click opens the same menu: the item has no other click action.
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && !m_menu.isVisible())
                    m_menu.popup(QCursor::pos());
            });
    updateIcon();
    m_trayIcon->show();
    // Qt shows the icon as soon as a tray host appears; until then the only way in is another start.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qWarning("Quillo: no system tray is running; the menu appears once one starts");
}

void StatusItemController::remove()
{
    if (!m_trayIcon)
        return;
    m_trayIcon->hide();
    m_trayIcon.reset();
}

void StatusItemController::updateIcon()
{
    if (!m_trayIcon)
        return;
    const std::optional<QString> elapsed = m_hooks.elapsedText ? m_hooks.elapsedText() : std::nullopt;
    if (!elapsed) {
        m_iconName = glyphName;
        m_toolTip = QStringLiteral("Quillo");
        m_trayIcon->setIcon(glyph(m_highlighted));
    } else {
        const bool paused = m_hooks.isRecordingPaused && m_hooks.isRecordingPaused();
        m_iconName = paused ? QStringLiteral("pause.circle.fill") : QStringLiteral("stop.circle.fill");
        m_toolTip = QStringLiteral("Quillo: Stop recording ") + *elapsed;
        m_trayIcon->setIcon(recordingIcon(paused, m_highlighted));
    }
    m_trayIcon->setToolTip(m_toolTip);
}

void StatusItemController::setHighlighted(bool on)
{
    if (!m_trayIcon || m_highlighted == on)
        return;
    m_highlighted = on;
    updateIcon();
}

void StatusItemController::rebuildMenu()
{
    m_menu.clear();
    m_entries = m_hooks.state ? StatusMenuModel::entries(m_hooks.state()) : QList<StatusMenuModel::Entry>{};
    for (const StatusMenuModel::Entry &entry : std::as_const(m_entries))
        addEntry(entry);
}

void StatusItemController::addEntry(const StatusMenuModel::Entry &entry)
{
    if (entry.separator) {
        m_menu.addSeparator();
        return;
    }
    // A badge has no place of its own in a tray menu: it follows the title.
    const QString text =
        entry.badge.isEmpty() ? entry.title : entry.title + QStringLiteral("  ") + entry.badge;
    QAction *action = m_menu.addAction(text);
    action->setData(entry.title);
    action->setIcon(symbolIcon(entry.symbol, entry.danger ? Theme::danger() : Theme::text()));
    action->setIconVisibleInMenu(true);
    action->setEnabled(entry.enabled);
    action->setCheckable(entry.checked || entry.command == StatusMenuModel::Command::hideDesktopIcons);
    action->setChecked(entry.checked);
    action->setShortcut(shownShortcut(m_shortcuts, entry));
    // Shown for reading; while the menu is open the global keys are suspended, so pressing them picks the
    // row.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, [this, entry] {
        QMetaObject::invokeMethod(
            this, [this, entry] { choose(entry); }, Qt::QueuedConnection);
    });
}

void StatusItemController::choose(const StatusMenuModel::Entry &entry)
{
    if (entry.command == StatusMenuModel::Command::capture)
        performAfterMenuCloses(entry.request);
    else if (m_hooks.run)
        m_hooks.run(entry.command);
}

void StatusItemController::menuNeedsUpdate()
{
    m_permissions.refresh();
    rebuildMenu();
}

void StatusItemController::menuWillOpen()
{
    setHighlighted(true);
    m_shortcuts.setEnabled(false);
}

void StatusItemController::menuDidClose()
{
    setHighlighted(false);
    m_shortcuts.setEnabled(true);
}

void StatusItemController::shortcutsChanged()
{
    if (!m_menu.actions().isEmpty())
        rebuildMenu();
}

void StatusItemController::performAfterMenuCloses(const CaptureRequest &request)
{
    m_scheduler.schedule(captureDelayMs, this, [this, request] { perform(request); });
}

void StatusItemController::perform(const CaptureRequest &request)
{
    m_permissions.refresh();
    if (m_permissions.screenRecording()) {
        if (m_hooks.startCapture)
            m_hooks.startCapture(request);
    } else if (m_hooks.showPermissionsOnboarding) {
        m_hooks.showPermissionsOnboarding();
    }
}

} // namespace quillo
