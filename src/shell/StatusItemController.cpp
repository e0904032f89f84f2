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
            syncMenu();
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
    // A session that cannot see the screen serves nothing, whatever the coordinator would try.
    for (const CaptureRequest &request : StatusMenuModel::captureRequests()) {
        if (capture.canServe(request) && m_sources.screenUnreadable.isEmpty())
            state.servable << request;
    }
    state.canShowOnboarding = state.canShowSettings = m_sources.settingsWindow.isAvailable();
    state.canRestoreThumbnail = m_sources.quickAccess.isAvailable();
    state.canPin = m_sources.pins.isAvailable();
    state.canShowHistory = m_sources.history.isAvailable() && m_sources.history.canShowHistory();
    state.canCheckForUpdates = m_sources.canCheckForUpdates;
    state.screenUnreadable = m_sources.screenUnreadable;
    setState(state);
}

void StatusItemController::setState(const StatusMenuModel::State &state)
{
    if (state == m_state)
        return;
    m_state = state;
    updateIcon();
    // Not built yet: the first build reads the state then.
    if (!m_menu.actions().isEmpty())
        syncMenu();
}

QIcon StatusItemController::glyph(bool highlighted)
{
    return QIcon(drawGlyph(highlighted));
}

void StatusItemController::install()
{
    if (m_trayIcon)
        return;
    // Built before the tray host first reads it, so that its first opening finds every row.
    syncMenu();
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

void StatusItemController::syncMenu()
{
    // A tray host reads the menu over the bus: every row added or removed is a layout it must fetch
    // again, and one that fetches while rows still come shows an empty menu. Rows that stay are updated
    // in place (a property change), so an opening that finds nothing changed costs the host nothing.
    const QList<StatusMenuModel::Entry> entries = StatusMenuModel::entries(m_state);
    QStringList wanted;
    for (qsizetype i = 0; i < entries.size(); ++i)
        wanted << rowKey(entries, i);
    QStringList shown;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        shown << rowKey(m_entries, i);
    QList<QAction *> actions = m_menu.actions();
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (wanted.contains(shown[i]))
            continue;
        delete actions.takeAt(i);
        shown.removeAt(i);
        m_entries.removeAt(i);
    }
    // The model keeps its rows in one order: what is left of the old rows is in the new order.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i < shown.size() && shown[i] == wanted[i]) {
            applyEntry(actions[i], entries[i], &m_entries[i]);
            continue;
        }
        QAction *action = makeAction(entries[i]);
        m_menu.insertAction(i < actions.size() ? actions[i] : nullptr, action);
        actions.insert(i, action);
        shown.insert(i, wanted[i]);
        m_entries.insert(i, entries[i]);
    }
    while (actions.size() > entries.size())
        delete actions.takeLast();
    m_entries = entries;
}

QString StatusItemController::rowKey(const QList<StatusMenuModel::Entry> &entries, qsizetype index)
{
    const StatusMenuModel::Entry &entry = entries[index];
    // A separator belongs to the row after it, which decides whether it is there.
    if (entry.separator)
        return QStringLiteral("|") + (index + 1 < entries.size() ? rowKey(entries, index + 1) : QString());
    if (entry.command == StatusMenuModel::Command::capture)
        return QStringLiteral("capture%1").arg(StatusMenuModel::captureRequests().indexOf(entry.request));
    return QString::number(int(entry.command));
}

QAction *StatusItemController::makeAction(const StatusMenuModel::Entry &entry)
{
    auto *action = new QAction(&m_menu);
    if (entry.separator) {
        action->setSeparator(true);
        return action;
    }
    action->setIconVisibleInMenu(true);
    // Shown for reading; while the menu is open the global keys are suspended, so pressing them picks the
    // row.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    applyEntry(action, entry, nullptr);
    // The row as it is when chosen: it may have changed since it was made.
    connect(action, &QAction::triggered, this, [this, action] {
        const qsizetype index = m_menu.actions().indexOf(action);
        if (index < 0 || index >= m_entries.size())
            return;
        const StatusMenuModel::Entry chosen = m_entries[index];
        QMetaObject::invokeMethod(
            this, [this, chosen] { choose(chosen); }, Qt::QueuedConnection);
    });
    return action;
}

void StatusItemController::applyEntry(QAction *action, const StatusMenuModel::Entry &entry,
                                      const StatusMenuModel::Entry *shown)
{
    if (entry.separator)
        return;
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
    // Each setter below announces a change only when the value differs; an icon always would.
    action->setText(text);
    action->setData(entry.title);
    if (!shown || shown->symbol != entry.symbol || shown->danger != entry.danger)
        action->setIcon(symbolIcon(entry.symbol, entry.danger ? Theme::danger() : Theme::text()));
    action->setEnabled(entry.enabled);
    action->setCheckable(entry.checked || entry.command == StatusMenuModel::Command::hideDesktopIcons);
    action->setChecked(entry.checked);
    action->setShortcut(desktopText ? QKeySequence() : shownShortcut(m_sources.shortcuts, entry));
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
    syncMenu();
    setHighlighted(true);
    m_sources.shortcuts.setMenuOpen(true);
    m_menuHeld = true;
    scheduleMenuCheck(++m_openings);
}

void StatusItemController::scheduleMenuCheck(quint64 opening)
{
    m_scheduler.schedule(menuHoldMs, this, [this, opening] {
        if (opening != m_openings || !m_menuHeld)
            return;
        // A menu the tray host draws tells us nothing more once read (some hosts never send its close):
        // the keys come back by themselves. Our own popup says when it hides; until then it is looked at
        // again, in case it went without a word.
        if (m_menu.isVisible())
            scheduleMenuCheck(opening);
        else
            menuDidClose();
    });
}

void StatusItemController::menuDidClose()
{
    m_menuHeld = false;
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
