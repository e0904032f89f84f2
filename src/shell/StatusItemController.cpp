// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StatusItemController.h"

#include "core/Logging.h"
#include "platform/WindowSystem.h"

#include "core/CaptureService.h"
#include "core/HistoryService.h"
#include "core/PinService.h"
#include "core/Preferences.h"
#include "core/QuickAccessService.h"
#include "core/RecordingService.h"
#include "core/SettingsWindowService.h"
#include "core/UploadService.h"
#include "shell/GlobalShortcuts.h"
#include "shell/PermissionManager.h"
#include "shell/SystemShortcutChecker.h"
#include "shell/Updater.h"
#include "ui/IconLibrary.h"
#include "ui/Scheduler.h"
#include "ui/Theme.h"

#include <QAction>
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

StatusItemController::StatusItemController(Sources sources, Scheduler &scheduler, WindowSystem &windowSystem,
                                           std::function<void(StatusMenuModel::Command)> run, QObject *parent)
    : QObject(parent), m_sources(sources), m_scheduler(scheduler), m_windowSystem(windowSystem),
      m_run(std::move(run))
{
    m_menu.setMinimumWidth(264);
    m_menu.setToolTipsVisible(false);
    connect(&m_menu, &QMenu::aboutToShow, this, &StatusItemController::menuWillOpen);
    connect(&m_menu, &QMenu::aboutToHide, this, &StatusItemController::menuDidClose);
    refreshShortcutConflict();
    refreshState();
    watchSources();
}

StatusItemController::~StatusItemController() = default;

void StatusItemController::watchSources()
{
    const auto refresh = &StatusItemController::refreshState;
    connect(&m_sources.permissions, &PermissionManager::screenRecordingChanged, this, refresh);
    connect(&m_sources.prefs.capture(), &CapturePreferences::hideDesktopIconsChanged, this, refresh);
    connect(&m_sources.updater, &Updater::updateAvailableChanged, this, refresh);
    for (Service *service : std::initializer_list<Service *>{
             &m_sources.capture, &m_sources.recording, &m_sources.quickAccess, &m_sources.pins,
             &m_sources.history, &m_sources.uploads, &m_sources.settingsWindow})
        connect(service, &Service::availabilityChanged, this, refresh);
    connect(&m_sources.capture, &CaptureService::lastResultChanged, this, refresh);
    connect(&m_sources.capture, &CaptureService::lastCaptureFileChanged, this, refresh);
    connect(&m_sources.recording, &RecordingService::recordingChanged, this, refresh);
    connect(&m_sources.recording, &RecordingService::elapsedTextChanged, this, refresh);
    connect(&m_sources.quickAccess, &QuickAccessService::recentlyClosedChanged, this, refresh);
    connect(&m_sources.uploads, &UploadService::libraryIsCurrentProviderChanged, this, refresh);

    // The bindings are read when the rows are drawn; the conflict needs the desktop's table, read here, on a
    // change, and never when the menu opens.
    connect(&m_sources.shortcuts, &GlobalShortcuts::shortcutsChanged, this, [this] {
        refreshShortcutConflict();
        if (!m_menu.actions().isEmpty())
            rebuildMenu();
    });
    // The desktop's table and the competing programs, as the checker's caches learn of a change.
    connect(&m_sources.shortcutChecker, &SystemShortcutChecker::changed, this,
            &StatusItemController::refreshShortcutConflict);
    // A refused grab only adds a conflict; every resume after the menu repeats the refusals.
    connect(&m_sources.shortcuts, &GlobalShortcuts::grabRefused, this, [this] {
        if (!m_state.shortcutConflict)
            refreshShortcutConflict();
    });
}

void StatusItemController::refreshShortcutConflict()
{
    StatusMenuModel::State state = m_state;
    state.shortcutConflict = m_sources.shortcutChecker.hasConflict();
    state.competitorRunning = m_sources.shortcutChecker.competitorRunning();
    setState(state);
}

void StatusItemController::refreshState()
{
    const CaptureService &capture = m_sources.capture;
    const RecordingService &recording = m_sources.recording;
    StatusMenuModel::State state = m_state;
    state.screenRecording = m_sources.permissions.screenRecording();
    state.recording = recording.isRecording();
    state.recordingGIF = recording.isRecordingGIF();
    state.recordingPaused = recording.isPaused();
    state.elapsedText = recording.elapsedText();
    state.hideDesktopIcons = m_sources.prefs.capture().hideDesktopIcons();
    state.hasLastCaptureFile = capture.lastCaptureFile().has_value();
    state.hasRecentlyClosed = m_sources.quickAccess.hasRecentlyClosed();
    state.hasLastResult = capture.hasLastResult();
    state.libraryIsCurrentProvider =
        m_sources.uploads.isAvailable() && m_sources.uploads.libraryIsCurrentProvider();
    state.updateAvailable = m_sources.updater.updateAvailable();
    state.servable.clear();
    for (const CaptureRequest &request : StatusMenuModel::captureRequests()) {
        if (capture.canServe(request))
            state.servable << request;
    }
    state.canShowOnboarding = state.canShowSettings = m_sources.settingsWindow.isAvailable();
    state.canRestoreThumbnail = m_sources.quickAccess.isAvailable();
    state.canPin = m_sources.pins.isAvailable();
    state.canShowHistory = m_sources.history.isAvailable() && m_sources.history.canShowHistory();
    state.canCheckForUpdates = m_sources.canCheckForUpdates;
    setState(state);
}

void StatusItemController::setState(const StatusMenuModel::State &state)
{
    if (state == m_state)
        return;
    StatusMenuModel::State elapsedOnly = state;
    elapsedOnly.elapsedText = m_state.elapsedText;
    const bool onlyElapsed = elapsedOnly == m_state;
    m_state = state;
    updateIcon();
    if (m_menu.actions().isEmpty())
        return;
    // The clock ticks every second: the open menu keeps its rows and its selection.
    if (onlyElapsed)
        updateElapsedRow();
    else
        rebuildMenu();
}

void StatusItemController::updateElapsedRow()
{
    const QList<StatusMenuModel::Entry> entries = StatusMenuModel::entries(m_state);
    const QList<QAction *> actions = m_menu.actions();
    if (entries.size() != m_entries.size() || actions.size() != entries.size())
        return rebuildMenu();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].badge == m_entries[i].badge)
            continue;
        const StatusMenuModel::Entry &entry = entries[i];
        actions[i]->setText(entry.badge.isEmpty() ? entry.title
                                                  : entry.title + QStringLiteral("  ") + entry.badge);
    }
    m_entries = entries;
}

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
                    m_menu.popup(menuPlace());
            });
    updateIcon();
    m_trayIcon->show();
    // Qt shows the icon as soon as a tray host appears; until then the only way in is another start.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcShell, "Quillo: no system tray is running; the menu appears once one starts");
}

QPoint StatusItemController::menuPlace() const
{
    // At the pointer that clicked; where the pointer is not told, under the icon the tray host drew.
    if (const std::optional<QPointF> pointer = m_windowSystem.pointerPosition())
        return pointer->toPoint();
    return m_trayIcon ? m_trayIcon->geometry().bottomLeft() : QPoint();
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
    if (!m_state.elapsedText) {
        m_iconName = glyphName;
        m_toolTip = tr("Quillo");
        m_trayIcon->setIcon(glyph(m_highlighted));
    } else {
        const bool paused = m_state.recordingPaused;
        m_iconName = paused ? QStringLiteral("pause.circle.fill") : QStringLiteral("stop.circle.fill");
        m_toolTip = tr("Quillo: Stop recording %1").arg(*m_state.elapsedText);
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
    m_entries = StatusMenuModel::entries(m_state);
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
    QString text = entry.badge.isEmpty() ? entry.title : entry.title + QStringLiteral("  ") + entry.badge;
    // The desktop's own text of a trigger need not be a key sequence Qt can read: it goes in the
    // shortcut column as text.
    const bool desktopText = entry.shortcut && m_sources.shortcuts.boundByDesktop();
    if (desktopText) {
        const QString trigger = m_sources.shortcuts.bindingText(*entry.shortcut);
        if (!trigger.isEmpty())
            text += QLatin1Char('\t') + trigger;
    }
    QAction *action = m_menu.addAction(text);
    action->setData(entry.title);
    action->setIcon(symbolIcon(entry.symbol, entry.danger ? Theme::danger() : Theme::text()));
    action->setIconVisibleInMenu(true);
    action->setEnabled(entry.enabled);
    action->setCheckable(entry.checked || entry.command == StatusMenuModel::Command::hideDesktopIcons);
    action->setChecked(entry.checked);
    if (!desktopText)
        action->setShortcut(shownShortcut(m_sources.shortcuts, entry));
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
    // A chosen row means the menu is gone, whether or not the tray host says it closed.
    menuDidClose();
    if (entry.command == StatusMenuModel::Command::capture)
        performAfterMenuCloses(entry.request);
    else if (m_run)
        m_run(entry.command);
}

void StatusItemController::menuWillOpen()
{
    // A competing program may have started since the last look; its row shows in this opening.
    m_sources.shortcutChecker.refreshRunningProcesses();
    rebuildMenu();
    setHighlighted(true);
    m_sources.shortcuts.setMenuOpen(true);
}

void StatusItemController::menuDidClose()
{
    setHighlighted(false);
    m_sources.shortcuts.setMenuOpen(false);
}

void StatusItemController::performAfterMenuCloses(const CaptureRequest &request)
{
    m_scheduler.schedule(captureDelayMs, this, [this, request] { perform(request); });
}

void StatusItemController::perform(const CaptureRequest &request)
{
    // A fresh check: a permission revoked a moment ago must not start a capture.
    m_sources.permissions.refresh();
    if (m_sources.permissions.screenRecording())
        m_sources.capture.startCapture(request);
    else
        m_sources.settingsWindow.showOnboarding(OnboardingStep::permissions);
}

} // namespace quillo
