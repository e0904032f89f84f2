// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"

#include "core/DefaultsStore.h"
#include "core/PreferenceKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cstdio>
#include <limits>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace quillo {

namespace {

constexpr qint64 maxColour = std::numeric_limits<quint32>::max();

void logLine(const QString &message)
{
    std::fprintf(stderr, "Quillo: %s\n", qPrintable(message));
}

// For log lines: the value as compact JSON text.
QString compactJson(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

bool readBool(const DefaultsStore &store, QStringView key, bool fallback)
{
    return store.contains(key) ? store.boolValue(key) : fallback;
}

qint64 readInteger(const DefaultsStore &store, QStringView key, qint64 fallback)
{
    return store.contains(key) ? store.integerValue(key) : fallback;
}

// A colour outside the unsigned 32-bit range is unreadable rather than wrapped into some other colour.
quint32 readColour(const DefaultsStore &store, QStringView key, quint32 fallback)
{
    if (!store.contains(key))
        return fallback;
    const qint64 value = store.integerValue(key);
    return value >= 0 && value <= maxColour ? quint32(value) : fallback;
}

QString readString(const DefaultsStore &store, QStringView key, const QString &fallback)
{
    return store.stringValue(key).value_or(fallback);
}

template <typename E> E readEnum(const DefaultsStore &store, QStringView key, E fallback)
{
    const std::optional<QString> label = store.stringValue(key);
    if (!label)
        return fallback;
    return enumFromLabel<E>(*label).value_or(fallback);
}

std::optional<quint32> colourElement(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > double(maxColour) || number != double(qint64(number)))
        return std::nullopt;
    return quint32(value.toInteger());
}

// One element that is not a colour makes the whole list unreadable; an empty array is an empty list.
QList<quint32> readColours(const DefaultsStore &store, QStringView key)
{
    const std::optional<QJsonArray> array = store.arrayValue(key);
    if (!array)
        return Preferences::defaultFavoriteInks();
    QList<quint32> colours;
    for (const QJsonValue &element : *array) {
        const std::optional<quint32> colour = colourElement(element);
        if (!colour)
            return Preferences::defaultFavoriteInks();
        colours.append(*colour);
    }
    return colours;
}

// Lists of records decode one record at a time: a record that does not decode is skipped (and logged)
// instead of emptying the list, which the next write would then make permanent for every other record.
template <typename T> QList<T> readRecords(const DefaultsStore &store, QStringView key)
{
    const QJsonValue stored = store.jsonValue(key);
    if (!stored.isArray())
        return {};
    QList<T> records;
    for (const QJsonValue &element : stored.toArray()) {
        if (std::optional<T> record = T::fromJson(element))
            records.append(*record);
        else
            logLine(u"skipping an unreadable entry of \"%1\": %2"_s.arg(key, compactJson(element)));
    }
    return records;
}

template <typename T> std::optional<T> readRecord(const DefaultsStore &store, QStringView key)
{
    const QJsonValue stored = store.jsonValue(key);
    return stored.isObject() ? T::fromJson(stored) : std::nullopt;
}

QJsonValue toStored(bool value)
{
    return value;
}
QJsonValue toStored(qint64 value)
{
    return value;
}
QJsonValue toStored(quint32 value)
{
    return qint64(value);
}
QJsonValue toStored(const QString &value)
{
    return value;
}

template <typename E>
requires std::is_enum_v<E> QJsonValue toStored(E value)
{
    return enumLabel(value);
}

QJsonValue toStored(const QList<quint32> &colours)
{
    QJsonArray array;
    for (quint32 colour : colours)
        array.append(qint64(colour));
    return array;
}

// No value removes the key.
QJsonValue toStored(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Undefined);
}

template <typename T> QJsonValue toStored(const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson());
    return array;
}

template <typename T> QJsonValue toStored(const std::optional<T> &record)
{
    return record ? QJsonValue(record->toJson()) : QJsonValue(QJsonValue::Undefined);
}

// A folder is kept as its absolute path without a trailing separator.
QString directoryPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

Preferences::Preferences(DefaultsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    load();
}

QString Preferences::defaultExportLocation()
{
    static const QString location = [] {
        QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pictures.isEmpty())
            pictures = QDir::homePath() + u"/Pictures"_s;
        return pictures + u"/Screenshots"_s;
    }();
    return location;
}

QList<quint32> Preferences::defaultFavoriteInks()
{
    return {0xFF4A1C, 0xFFB020, 0x2F9BFF};
}

void Preferences::load()
{
    m_launchAtLogin = readBool(m_store, PreferenceKeys::launchAtLogin, false);
    m_showMenuIcon = readBool(m_store, PreferenceKeys::showMenuIcon, true);
    m_playSounds = readBool(m_store, PreferenceKeys::playSounds, true);
    m_shutterSound = readEnum(m_store, PreferenceKeys::shutterSound, ShutterSound::classic);
    m_exportLocation = m_store.stringValue(PreferenceKeys::exportLocation).value_or(defaultExportLocation());
    m_hideDesktopIcons = readBool(m_store, PreferenceKeys::hideDesktopIcons, false);
    m_afterShowQuickAccess = readBool(m_store, PreferenceKeys::afterShowQuickAccess, true);
    m_afterCopy = readBool(m_store, PreferenceKeys::afterCopy, true);
    m_afterSave = readBool(m_store, PreferenceKeys::afterSave, true);
    m_afterAnnotate = readBool(m_store, PreferenceKeys::afterAnnotate, false);
    m_afterPin = readBool(m_store, PreferenceKeys::afterPin, false);
    m_wallpaperMode = readEnum(m_store, PreferenceKeys::wallpaperMode, WallpaperMode::desktop);
    m_wallpaperColor = readColour(m_store, PreferenceKeys::wallpaperColor, 0xDDD6FE);
    m_customWallpaper = m_store.stringValue(PreferenceKeys::customWallpaper);
    m_windowBackground = readEnum(m_store, PreferenceKeys::windowBackground, WindowBackground::transparent);
    m_wallpaperPadding = readInteger(m_store, PreferenceKeys::wallpaperPadding, 1);
    m_captureWindowShadow = readBool(m_store, PreferenceKeys::captureWindowShadow, true);
    m_qaPosition = readEnum(m_store, PreferenceKeys::qaPosition, QAPosition::bottomLeft);
    m_qaFollowActiveDisplay = readBool(m_store, PreferenceKeys::qaFollowActiveDisplay, true);
    m_qaSize = readInteger(m_store, PreferenceKeys::qaSize, 1);
    m_qaAutoClose = readBool(m_store, PreferenceKeys::qaAutoClose, true);
    m_qaAction = readEnum(m_store, PreferenceKeys::qaAction, QAAction::save);
    m_qaInterval = readEnum(m_store, PreferenceKeys::qaInterval, QAInterval::s5);
    m_qaCloseAfterDrag = readBool(m_store, PreferenceKeys::qaCloseAfterDrag, true);
    m_qaSaveBehavior = readEnum(m_store, PreferenceKeys::qaSaveBehavior, QASaveBehavior::close);
    m_fileFormat = readEnum(m_store, PreferenceKeys::fileFormat, FileFormat::png);
    m_scaleRetinaTo1x = readBool(m_store, PreferenceKeys::scaleRetinaTo1x, false);
    m_colorProfile = readEnum(m_store, PreferenceKeys::colorProfile, ColorProfile::srgb);
    m_addFrame = readBool(m_store, PreferenceKeys::addFrame, false);
    m_autoBackground = readEnum(m_store, PreferenceKeys::autoBackground, AutoBackground::lastUsed);
    m_timerInterval = readEnum(m_store, PreferenceKeys::timerInterval, TimerInterval::s5);
    m_showCursor = readBool(m_store, PreferenceKeys::showCursor, false);
    m_freezeScreen = readBool(m_store, PreferenceKeys::freezeScreen, true);
    m_crosshair = readEnum(m_store, PreferenceKeys::crosshair, Crosshair::enabled);
    m_showMagnifier = readBool(m_store, PreferenceKeys::showMagnifier, true);
    m_touchControls = readEnum(m_store, PreferenceKeys::touchControls, TouchControls::automatic);
    m_fullscreenMode = readEnum(m_store, PreferenceKeys::fullscreenMode, FullscreenMode::underPointer);
    m_defaultInk = readColour(m_store, PreferenceKeys::defaultInk, 0xFF4A1C);
    m_defaultStroke = readEnum(m_store, PreferenceKeys::defaultStroke, StrokeSize::m);
    m_defaultArrowStyle = readEnum(m_store, PreferenceKeys::defaultArrowStyle, ArrowStyle::standard);
    m_rememberLastTool = readBool(m_store, PreferenceKeys::rememberLastTool, true);
    m_arrowInverse = readBool(m_store, PreferenceKeys::arrowInverse, false);
    m_smoothPencil = readBool(m_store, PreferenceKeys::smoothPencil, true);
    m_objectShadow = readBool(m_store, PreferenceKeys::objectShadow, true);
    m_rememberBackgroundPanel = readBool(m_store, PreferenceKeys::rememberBackgroundPanel, true);
    m_autoExpandCanvas = readBool(m_store, PreferenceKeys::autoExpandCanvas, true);
    m_showColorNames = readBool(m_store, PreferenceKeys::showColorNames, false);
    m_editorOnTop = readBool(m_store, PreferenceKeys::editorOnTop, false);
    m_showDockIconWhileEditing = readBool(m_store, PreferenceKeys::showDockIconWhileEditing, true);
    m_favoriteInks = readColours(m_store, PreferenceKeys::favoriteInks);
    m_lastTool = readString(m_store, PreferenceKeys::lastTool, u"arrow"_s);
    m_backgroundPanelOpen = readBool(m_store, PreferenceKeys::backgroundPanelOpen, false);
    m_fileNamePattern = readString(m_store, PreferenceKeys::fileNamePattern, u"Quillo {date} at {time}"_s);
    m_askForName = readBool(m_store, PreferenceKeys::askForName, false);
    m_retinaSuffix = readBool(m_store, PreferenceKeys::retinaSuffix, false);
    m_clipboardMode = readEnum(m_store, PreferenceKeys::clipboardMode, ClipboardMode::fileAndImage);
    m_pinRounded = readBool(m_store, PreferenceKeys::pinRounded, true);
    m_pinShadow = readBool(m_store, PreferenceKeys::pinShadow, true);
    m_pinBorder = readBool(m_store, PreferenceKeys::pinBorder, false);
    m_historyRetention = readInteger(m_store, PreferenceKeys::historyRetention, 2);
    m_indexHistoryText = readBool(m_store, PreferenceKeys::indexHistoryText, true);
    m_rememberAllInOneMode = readBool(m_store, PreferenceKeys::rememberAllInOneMode, true);
    m_lastAllInOneMode = readEnum(m_store, PreferenceKeys::lastAllInOneMode, CaptureMode::area);
    m_lastAspectPreset = readString(m_store, PreferenceKeys::lastAspectPreset, u"Free"_s);
    m_ocrLanguage = readString(m_store, PreferenceKeys::ocrLanguage, QString());
    m_ocrKeepLineBreaks = readBool(m_store, PreferenceKeys::ocrKeepLineBreaks, true);
    m_ocrDetectLinks = readBool(m_store, PreferenceKeys::ocrDetectLinks, true);
    m_ocrReadCodes = readBool(m_store, PreferenceKeys::ocrReadCodes, true);
    m_translateTarget = readString(m_store, PreferenceKeys::translateTarget, QString());
    m_autoRedact = readBool(m_store, PreferenceKeys::autoRedact, false);
    m_redactCategories = readInteger(m_store, PreferenceKeys::redactCategories, 43);
    m_redactFaces = readBool(m_store, PreferenceKeys::redactFaces, false);
    m_afterUpload = readBool(m_store, PreferenceKeys::afterUpload, false);
    m_recordingFormat = readEnum(m_store, PreferenceKeys::recordingFormat, RecordingFormat::mp4);
    m_recordingFPS = readInteger(m_store, PreferenceKeys::recordingFPS, 60);
    m_gifFPS = readInteger(m_store, PreferenceKeys::gifFPS, 15);
    m_gifMaxWidth = readInteger(m_store, PreferenceKeys::gifMaxWidth, 960);
    m_recordCursor = readBool(m_store, PreferenceKeys::recordCursor, true);
    m_recordClicks = readBool(m_store, PreferenceKeys::recordClicks, true);
    m_recordSystemAudio = readBool(m_store, PreferenceKeys::recordSystemAudio, false);
    m_recordMicrophone = readBool(m_store, PreferenceKeys::recordMicrophone, false);
    m_recordCountdown = readBool(m_store, PreferenceKeys::recordCountdown, true);
    m_recordAutoZoom = readBool(m_store, PreferenceKeys::recordAutoZoom, false);
    m_recordWebcam = readBool(m_store, PreferenceKeys::recordWebcam, false);
    m_recordKeystrokes = readBool(m_store, PreferenceKeys::recordKeystrokes, false);
    m_recAfterQA = readBool(m_store, PreferenceKeys::recAfterQA, true);
    m_recAfterCopy = readBool(m_store, PreferenceKeys::recAfterCopy, false);
    m_recAfterSave = readBool(m_store, PreferenceKeys::recAfterSave, true);
    m_recAfterUpload = readBool(m_store, PreferenceKeys::recAfterUpload, false);
    m_recAfterEditor = readBool(m_store, PreferenceKeys::recAfterEditor, false);
    m_scrollAuto = readBool(m_store, PreferenceKeys::scrollAuto, false);
    m_fileByApp = readBool(m_store, PreferenceKeys::fileByApp, false);
    m_fileByMonth = readBool(m_store, PreferenceKeys::fileByMonth, false);
    m_filingRules = readRecords<FilingRule>(m_store, PreferenceKeys::filingRules);
    m_autoUpdate = readBool(m_store, PreferenceKeys::autoUpdate, true);
    m_onboardingDone = readBool(m_store, PreferenceKeys::onboardingDone, false);
    m_previousArea = readRecord<StoredArea>(m_store, PreferenceKeys::previousArea);
    m_savedBackgroundPresets =
        readRecords<BackgroundPresetData>(m_store, PreferenceKeys::savedBackgroundPresets);

    // The last background is rewritten at every start: in the current encoding, or removed when unreadable.
    const QJsonValue storedBackground = m_store.jsonValue(PreferenceKeys::lastBackground);
    const std::optional<BackgroundPresetData> background =
        readRecord<BackgroundPresetData>(m_store, PreferenceKeys::lastBackground);
    if (!background && !storedBackground.isUndefined())
        logLine(u"discarding an unreadable \"lastBg\": %1"_s.arg(compactJson(storedBackground)));
    setLastBackground(background);
}

template <typename T>
void Preferences::assign(T &member, const T &value, void (Preferences::*changed)(), QStringView key)
{
    const bool isChange = !(member == value);
    member = value;
    if (isChange)
        Q_EMIT(this->*changed)();
    // The key is written also when nothing changed; a slot above may have assigned again, so the
    // current value is the one written.
    m_store.setValue(key, toStored(member));
}

void Preferences::setLoginItemUpdater(std::function<void(bool)> updater)
{
    m_loginItemUpdater = std::move(updater);
}

void Preferences::syncLaunchAtLogin(bool systemEnabled)
{
    if (m_launchAtLogin == systemEnabled)
        return;
    m_syncingLoginItem = true;
    setLaunchAtLogin(systemEnabled);
    m_syncingLoginItem = false;
}

WindowWallpaperSettings Preferences::windowWallpaperSettings() const
{
    WindowWallpaperSettings settings;
    switch (m_wallpaperMode) {
    case WallpaperMode::desktop:
        settings.mode = WindowWallpaperSettings::Mode::desktop;
        break;
    case WallpaperMode::custom:
        settings.mode = WindowWallpaperSettings::Mode::custom;
        break;
    case WallpaperMode::plain:
        settings.mode = WindowWallpaperSettings::Mode::plain;
        break;
    }
    settings.wallpaperColor = m_wallpaperColor;
    settings.customWallpaper = m_customWallpaper;
    settings.wallpaperPadding = m_wallpaperPadding;
    settings.captureWindowShadow = m_captureWindowShadow;
    return settings;
}

void Preferences::setLaunchAtLogin(bool value)
{
    assign(m_launchAtLogin, value, &Preferences::launchAtLoginChanged, PreferenceKeys::launchAtLogin);
    if (!m_syncingLoginItem && m_loginItemUpdater)
        m_loginItemUpdater(m_launchAtLogin);
}

void Preferences::setExportLocation(const QString &value)
{
    assign(m_exportLocation, directoryPath(value), &Preferences::exportLocationChanged,
           PreferenceKeys::exportLocation);
}

void Preferences::setShowMenuIcon(bool value)
{
    assign(m_showMenuIcon, value, &Preferences::showMenuIconChanged, PreferenceKeys::showMenuIcon);
}

void Preferences::setPlaySounds(bool value)
{
    assign(m_playSounds, value, &Preferences::playSoundsChanged, PreferenceKeys::playSounds);
}

void Preferences::setShutterSound(ShutterSound value)
{
    assign(m_shutterSound, value, &Preferences::shutterSoundChanged, PreferenceKeys::shutterSound);
}

void Preferences::setHideDesktopIcons(bool value)
{
    assign(m_hideDesktopIcons, value, &Preferences::hideDesktopIconsChanged,
           PreferenceKeys::hideDesktopIcons);
}

void Preferences::setAfterShowQuickAccess(bool value)
{
    assign(m_afterShowQuickAccess, value, &Preferences::afterShowQuickAccessChanged,
           PreferenceKeys::afterShowQuickAccess);
}

void Preferences::setAfterCopy(bool value)
{
    assign(m_afterCopy, value, &Preferences::afterCopyChanged, PreferenceKeys::afterCopy);
}

void Preferences::setAfterSave(bool value)
{
    assign(m_afterSave, value, &Preferences::afterSaveChanged, PreferenceKeys::afterSave);
}

void Preferences::setAfterAnnotate(bool value)
{
    assign(m_afterAnnotate, value, &Preferences::afterAnnotateChanged, PreferenceKeys::afterAnnotate);
}

void Preferences::setAfterPin(bool value)
{
    assign(m_afterPin, value, &Preferences::afterPinChanged, PreferenceKeys::afterPin);
}

void Preferences::setWallpaperMode(WallpaperMode value)
{
    assign(m_wallpaperMode, value, &Preferences::wallpaperModeChanged, PreferenceKeys::wallpaperMode);
}

void Preferences::setWallpaperColor(quint32 value)
{
    assign(m_wallpaperColor, value, &Preferences::wallpaperColorChanged, PreferenceKeys::wallpaperColor);
}

void Preferences::setCustomWallpaper(const std::optional<QString> &value)
{
    assign(m_customWallpaper, value, &Preferences::customWallpaperChanged, PreferenceKeys::customWallpaper);
}

void Preferences::setWindowBackground(WindowBackground value)
{
    assign(m_windowBackground, value, &Preferences::windowBackgroundChanged,
           PreferenceKeys::windowBackground);
}

void Preferences::setWallpaperPadding(qint64 value)
{
    assign(m_wallpaperPadding, value, &Preferences::wallpaperPaddingChanged,
           PreferenceKeys::wallpaperPadding);
}

void Preferences::setCaptureWindowShadow(bool value)
{
    assign(m_captureWindowShadow, value, &Preferences::captureWindowShadowChanged,
           PreferenceKeys::captureWindowShadow);
}

void Preferences::setQaPosition(QAPosition value)
{
    assign(m_qaPosition, value, &Preferences::qaPositionChanged, PreferenceKeys::qaPosition);
}

void Preferences::setQaFollowActiveDisplay(bool value)
{
    assign(m_qaFollowActiveDisplay, value, &Preferences::qaFollowActiveDisplayChanged,
           PreferenceKeys::qaFollowActiveDisplay);
}

void Preferences::setQaSize(qint64 value)
{
    assign(m_qaSize, value, &Preferences::qaSizeChanged, PreferenceKeys::qaSize);
}

void Preferences::setQaAutoClose(bool value)
{
    assign(m_qaAutoClose, value, &Preferences::qaAutoCloseChanged, PreferenceKeys::qaAutoClose);
}

void Preferences::setQaAction(QAAction value)
{
    assign(m_qaAction, value, &Preferences::qaActionChanged, PreferenceKeys::qaAction);
}

void Preferences::setQaInterval(QAInterval value)
{
    assign(m_qaInterval, value, &Preferences::qaIntervalChanged, PreferenceKeys::qaInterval);
}

void Preferences::setQaCloseAfterDrag(bool value)
{
    assign(m_qaCloseAfterDrag, value, &Preferences::qaCloseAfterDragChanged,
           PreferenceKeys::qaCloseAfterDrag);
}

void Preferences::setQaSaveBehavior(QASaveBehavior value)
{
    assign(m_qaSaveBehavior, value, &Preferences::qaSaveBehaviorChanged, PreferenceKeys::qaSaveBehavior);
}

void Preferences::setFileFormat(FileFormat value)
{
    assign(m_fileFormat, value, &Preferences::fileFormatChanged, PreferenceKeys::fileFormat);
}

void Preferences::setScaleRetinaTo1x(bool value)
{
    assign(m_scaleRetinaTo1x, value, &Preferences::scaleRetinaTo1xChanged, PreferenceKeys::scaleRetinaTo1x);
}

void Preferences::setColorProfile(ColorProfile value)
{
    assign(m_colorProfile, value, &Preferences::colorProfileChanged, PreferenceKeys::colorProfile);
}

void Preferences::setAddFrame(bool value)
{
    assign(m_addFrame, value, &Preferences::addFrameChanged, PreferenceKeys::addFrame);
}

void Preferences::setAutoBackground(AutoBackground value)
{
    assign(m_autoBackground, value, &Preferences::autoBackgroundChanged, PreferenceKeys::autoBackground);
}

void Preferences::setTimerInterval(TimerInterval value)
{
    assign(m_timerInterval, value, &Preferences::timerIntervalChanged, PreferenceKeys::timerInterval);
}

void Preferences::setShowCursor(bool value)
{
    assign(m_showCursor, value, &Preferences::showCursorChanged, PreferenceKeys::showCursor);
}

void Preferences::setFreezeScreen(bool value)
{
    assign(m_freezeScreen, value, &Preferences::freezeScreenChanged, PreferenceKeys::freezeScreen);
}

void Preferences::setCrosshair(Crosshair value)
{
    assign(m_crosshair, value, &Preferences::crosshairChanged, PreferenceKeys::crosshair);
}

void Preferences::setShowMagnifier(bool value)
{
    assign(m_showMagnifier, value, &Preferences::showMagnifierChanged, PreferenceKeys::showMagnifier);
}

void Preferences::setTouchControls(TouchControls value)
{
    assign(m_touchControls, value, &Preferences::touchControlsChanged, PreferenceKeys::touchControls);
}

void Preferences::setFullscreenMode(FullscreenMode value)
{
    assign(m_fullscreenMode, value, &Preferences::fullscreenModeChanged, PreferenceKeys::fullscreenMode);
}

void Preferences::setDefaultInk(quint32 value)
{
    assign(m_defaultInk, value, &Preferences::defaultInkChanged, PreferenceKeys::defaultInk);
}

void Preferences::setDefaultStroke(StrokeSize value)
{
    assign(m_defaultStroke, value, &Preferences::defaultStrokeChanged, PreferenceKeys::defaultStroke);
}

void Preferences::setDefaultArrowStyle(ArrowStyle value)
{
    assign(m_defaultArrowStyle, value, &Preferences::defaultArrowStyleChanged,
           PreferenceKeys::defaultArrowStyle);
}

void Preferences::setRememberLastTool(bool value)
{
    assign(m_rememberLastTool, value, &Preferences::rememberLastToolChanged,
           PreferenceKeys::rememberLastTool);
}

void Preferences::setArrowInverse(bool value)
{
    assign(m_arrowInverse, value, &Preferences::arrowInverseChanged, PreferenceKeys::arrowInverse);
}

void Preferences::setSmoothPencil(bool value)
{
    assign(m_smoothPencil, value, &Preferences::smoothPencilChanged, PreferenceKeys::smoothPencil);
}

void Preferences::setObjectShadow(bool value)
{
    assign(m_objectShadow, value, &Preferences::objectShadowChanged, PreferenceKeys::objectShadow);
}

void Preferences::setRememberBackgroundPanel(bool value)
{
    assign(m_rememberBackgroundPanel, value, &Preferences::rememberBackgroundPanelChanged,
           PreferenceKeys::rememberBackgroundPanel);
}

void Preferences::setAutoExpandCanvas(bool value)
{
    assign(m_autoExpandCanvas, value, &Preferences::autoExpandCanvasChanged,
           PreferenceKeys::autoExpandCanvas);
}

void Preferences::setShowColorNames(bool value)
{
    assign(m_showColorNames, value, &Preferences::showColorNamesChanged, PreferenceKeys::showColorNames);
}

void Preferences::setEditorOnTop(bool value)
{
    assign(m_editorOnTop, value, &Preferences::editorOnTopChanged, PreferenceKeys::editorOnTop);
}

void Preferences::setShowDockIconWhileEditing(bool value)
{
    assign(m_showDockIconWhileEditing, value, &Preferences::showDockIconWhileEditingChanged,
           PreferenceKeys::showDockIconWhileEditing);
}

void Preferences::setFavoriteInks(const QList<quint32> &value)
{
    assign(m_favoriteInks, value, &Preferences::favoriteInksChanged, PreferenceKeys::favoriteInks);
}

void Preferences::setLastTool(const QString &value)
{
    assign(m_lastTool, value, &Preferences::lastToolChanged, PreferenceKeys::lastTool);
}

void Preferences::setBackgroundPanelOpen(bool value)
{
    assign(m_backgroundPanelOpen, value, &Preferences::backgroundPanelOpenChanged,
           PreferenceKeys::backgroundPanelOpen);
}

void Preferences::setFileNamePattern(const QString &value)
{
    assign(m_fileNamePattern, value, &Preferences::fileNamePatternChanged, PreferenceKeys::fileNamePattern);
}

void Preferences::setAskForName(bool value)
{
    assign(m_askForName, value, &Preferences::askForNameChanged, PreferenceKeys::askForName);
}

void Preferences::setRetinaSuffix(bool value)
{
    assign(m_retinaSuffix, value, &Preferences::retinaSuffixChanged, PreferenceKeys::retinaSuffix);
}

void Preferences::setClipboardMode(ClipboardMode value)
{
    assign(m_clipboardMode, value, &Preferences::clipboardModeChanged, PreferenceKeys::clipboardMode);
}

void Preferences::setPinRounded(bool value)
{
    assign(m_pinRounded, value, &Preferences::pinRoundedChanged, PreferenceKeys::pinRounded);
}

void Preferences::setPinShadow(bool value)
{
    assign(m_pinShadow, value, &Preferences::pinShadowChanged, PreferenceKeys::pinShadow);
}

void Preferences::setPinBorder(bool value)
{
    assign(m_pinBorder, value, &Preferences::pinBorderChanged, PreferenceKeys::pinBorder);
}

void Preferences::setHistoryRetention(qint64 value)
{
    assign(m_historyRetention, value, &Preferences::historyRetentionChanged,
           PreferenceKeys::historyRetention);
}

void Preferences::setIndexHistoryText(bool value)
{
    assign(m_indexHistoryText, value, &Preferences::indexHistoryTextChanged,
           PreferenceKeys::indexHistoryText);
}

void Preferences::setRememberAllInOneMode(bool value)
{
    assign(m_rememberAllInOneMode, value, &Preferences::rememberAllInOneModeChanged,
           PreferenceKeys::rememberAllInOneMode);
}

void Preferences::setLastAllInOneMode(CaptureMode value)
{
    assign(m_lastAllInOneMode, value, &Preferences::lastAllInOneModeChanged,
           PreferenceKeys::lastAllInOneMode);
}

void Preferences::setLastAspectPreset(const QString &value)
{
    assign(m_lastAspectPreset, value, &Preferences::lastAspectPresetChanged,
           PreferenceKeys::lastAspectPreset);
}

void Preferences::setOcrLanguage(const QString &value)
{
    assign(m_ocrLanguage, value, &Preferences::ocrLanguageChanged, PreferenceKeys::ocrLanguage);
}

void Preferences::setOcrKeepLineBreaks(bool value)
{
    assign(m_ocrKeepLineBreaks, value, &Preferences::ocrKeepLineBreaksChanged,
           PreferenceKeys::ocrKeepLineBreaks);
}

void Preferences::setOcrDetectLinks(bool value)
{
    assign(m_ocrDetectLinks, value, &Preferences::ocrDetectLinksChanged, PreferenceKeys::ocrDetectLinks);
}

void Preferences::setOcrReadCodes(bool value)
{
    assign(m_ocrReadCodes, value, &Preferences::ocrReadCodesChanged, PreferenceKeys::ocrReadCodes);
}

void Preferences::setTranslateTarget(const QString &value)
{
    assign(m_translateTarget, value, &Preferences::translateTargetChanged, PreferenceKeys::translateTarget);
}

void Preferences::setAutoRedact(bool value)
{
    assign(m_autoRedact, value, &Preferences::autoRedactChanged, PreferenceKeys::autoRedact);
}

void Preferences::setRedactCategories(qint64 value)
{
    assign(m_redactCategories, value, &Preferences::redactCategoriesChanged,
           PreferenceKeys::redactCategories);
}

void Preferences::setRedactFaces(bool value)
{
    assign(m_redactFaces, value, &Preferences::redactFacesChanged, PreferenceKeys::redactFaces);
}

void Preferences::setAfterUpload(bool value)
{
    assign(m_afterUpload, value, &Preferences::afterUploadChanged, PreferenceKeys::afterUpload);
}

void Preferences::setRecordingFormat(RecordingFormat value)
{
    assign(m_recordingFormat, value, &Preferences::recordingFormatChanged, PreferenceKeys::recordingFormat);
}

void Preferences::setRecordingFPS(qint64 value)
{
    assign(m_recordingFPS, value, &Preferences::recordingFPSChanged, PreferenceKeys::recordingFPS);
}

void Preferences::setGifFPS(qint64 value)
{
    assign(m_gifFPS, value, &Preferences::gifFPSChanged, PreferenceKeys::gifFPS);
}

void Preferences::setGifMaxWidth(qint64 value)
{
    assign(m_gifMaxWidth, value, &Preferences::gifMaxWidthChanged, PreferenceKeys::gifMaxWidth);
}

void Preferences::setRecordCursor(bool value)
{
    assign(m_recordCursor, value, &Preferences::recordCursorChanged, PreferenceKeys::recordCursor);
}

void Preferences::setRecordClicks(bool value)
{
    assign(m_recordClicks, value, &Preferences::recordClicksChanged, PreferenceKeys::recordClicks);
}

void Preferences::setRecordSystemAudio(bool value)
{
    assign(m_recordSystemAudio, value, &Preferences::recordSystemAudioChanged,
           PreferenceKeys::recordSystemAudio);
}

void Preferences::setRecordMicrophone(bool value)
{
    assign(m_recordMicrophone, value, &Preferences::recordMicrophoneChanged,
           PreferenceKeys::recordMicrophone);
}

void Preferences::setRecordCountdown(bool value)
{
    assign(m_recordCountdown, value, &Preferences::recordCountdownChanged, PreferenceKeys::recordCountdown);
}

void Preferences::setRecordAutoZoom(bool value)
{
    assign(m_recordAutoZoom, value, &Preferences::recordAutoZoomChanged, PreferenceKeys::recordAutoZoom);
}

void Preferences::setRecordWebcam(bool value)
{
    assign(m_recordWebcam, value, &Preferences::recordWebcamChanged, PreferenceKeys::recordWebcam);
}

void Preferences::setRecordKeystrokes(bool value)
{
    assign(m_recordKeystrokes, value, &Preferences::recordKeystrokesChanged,
           PreferenceKeys::recordKeystrokes);
}

void Preferences::setRecAfterQA(bool value)
{
    assign(m_recAfterQA, value, &Preferences::recAfterQAChanged, PreferenceKeys::recAfterQA);
}

void Preferences::setRecAfterCopy(bool value)
{
    assign(m_recAfterCopy, value, &Preferences::recAfterCopyChanged, PreferenceKeys::recAfterCopy);
}

void Preferences::setRecAfterSave(bool value)
{
    assign(m_recAfterSave, value, &Preferences::recAfterSaveChanged, PreferenceKeys::recAfterSave);
}

void Preferences::setRecAfterUpload(bool value)
{
    assign(m_recAfterUpload, value, &Preferences::recAfterUploadChanged, PreferenceKeys::recAfterUpload);
}

void Preferences::setRecAfterEditor(bool value)
{
    assign(m_recAfterEditor, value, &Preferences::recAfterEditorChanged, PreferenceKeys::recAfterEditor);
}

void Preferences::setScrollAuto(bool value)
{
    assign(m_scrollAuto, value, &Preferences::scrollAutoChanged, PreferenceKeys::scrollAuto);
}

void Preferences::setFileByApp(bool value)
{
    assign(m_fileByApp, value, &Preferences::fileByAppChanged, PreferenceKeys::fileByApp);
}

void Preferences::setFileByMonth(bool value)
{
    assign(m_fileByMonth, value, &Preferences::fileByMonthChanged, PreferenceKeys::fileByMonth);
}

void Preferences::setFilingRules(const QList<FilingRule> &value)
{
    assign(m_filingRules, value, &Preferences::filingRulesChanged, PreferenceKeys::filingRules);
}

void Preferences::setAutoUpdate(bool value)
{
    assign(m_autoUpdate, value, &Preferences::autoUpdateChanged, PreferenceKeys::autoUpdate);
}

void Preferences::setOnboardingDone(bool value)
{
    assign(m_onboardingDone, value, &Preferences::onboardingDoneChanged, PreferenceKeys::onboardingDone);
}

void Preferences::setPreviousArea(const std::optional<StoredArea> &value)
{
    assign(m_previousArea, value, &Preferences::previousAreaChanged, PreferenceKeys::previousArea);
}

void Preferences::setSavedBackgroundPresets(const QList<BackgroundPresetData> &value)
{
    assign(m_savedBackgroundPresets, value, &Preferences::savedBackgroundPresetsChanged,
           PreferenceKeys::savedBackgroundPresets);
}

void Preferences::setLastBackground(const std::optional<BackgroundPresetData> &value)
{
    assign(m_lastBackground, value, &Preferences::lastBackgroundChanged, PreferenceKeys::lastBackground);
}

} // namespace quillo
