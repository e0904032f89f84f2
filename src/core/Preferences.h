// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"
#include "core/FilingRule.h"
#include "core/PreferenceTypes.h"
#include "core/StoredArea.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quillo {

class DefaultsStore;

// Every user setting and a few remembered working states, one property per key of the settings store.
// The store is read once, at construction; each assignment writes its key at once (also when the value
// did not change) and emits the property's signal only when the value changed. Main thread only.
class Preferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool showMenuIcon READ showMenuIcon WRITE setShowMenuIcon NOTIFY showMenuIconChanged)
    Q_PROPERTY(bool playSounds READ playSounds WRITE setPlaySounds NOTIFY playSoundsChanged)
    Q_PROPERTY(ShutterSound shutterSound READ shutterSound WRITE setShutterSound NOTIFY shutterSoundChanged)
    Q_PROPERTY(
        QString exportLocation READ exportLocation WRITE setExportLocation NOTIFY exportLocationChanged)
    Q_PROPERTY(
        bool hideDesktopIcons READ hideDesktopIcons WRITE setHideDesktopIcons NOTIFY hideDesktopIconsChanged)
    Q_PROPERTY(bool afterShowQuickAccess READ afterShowQuickAccess WRITE setAfterShowQuickAccess NOTIFY
                   afterShowQuickAccessChanged)
    Q_PROPERTY(bool afterCopy READ afterCopy WRITE setAfterCopy NOTIFY afterCopyChanged)
    Q_PROPERTY(bool afterSave READ afterSave WRITE setAfterSave NOTIFY afterSaveChanged)
    Q_PROPERTY(bool afterAnnotate READ afterAnnotate WRITE setAfterAnnotate NOTIFY afterAnnotateChanged)
    Q_PROPERTY(bool afterPin READ afterPin WRITE setAfterPin NOTIFY afterPinChanged)
    Q_PROPERTY(
        WallpaperMode wallpaperMode READ wallpaperMode WRITE setWallpaperMode NOTIFY wallpaperModeChanged)
    Q_PROPERTY(
        quint32 wallpaperColor READ wallpaperColor WRITE setWallpaperColor NOTIFY wallpaperColorChanged)
    Q_PROPERTY(std::optional<QString> customWallpaper READ customWallpaper WRITE setCustomWallpaper NOTIFY
                   customWallpaperChanged)
    Q_PROPERTY(WindowBackground windowBackground READ windowBackground WRITE setWindowBackground NOTIFY
                   windowBackgroundChanged)
    Q_PROPERTY(qint64 wallpaperPadding READ wallpaperPadding WRITE setWallpaperPadding NOTIFY
                   wallpaperPaddingChanged)
    Q_PROPERTY(bool captureWindowShadow READ captureWindowShadow WRITE setCaptureWindowShadow NOTIFY
                   captureWindowShadowChanged)
    Q_PROPERTY(QAPosition qaPosition READ qaPosition WRITE setQaPosition NOTIFY qaPositionChanged)
    Q_PROPERTY(bool qaFollowActiveDisplay READ qaFollowActiveDisplay WRITE setQaFollowActiveDisplay NOTIFY
                   qaFollowActiveDisplayChanged)
    Q_PROPERTY(qint64 qaSize READ qaSize WRITE setQaSize NOTIFY qaSizeChanged)
    Q_PROPERTY(bool qaAutoClose READ qaAutoClose WRITE setQaAutoClose NOTIFY qaAutoCloseChanged)
    Q_PROPERTY(QAAction qaAction READ qaAction WRITE setQaAction NOTIFY qaActionChanged)
    Q_PROPERTY(QAInterval qaInterval READ qaInterval WRITE setQaInterval NOTIFY qaIntervalChanged)
    Q_PROPERTY(
        bool qaCloseAfterDrag READ qaCloseAfterDrag WRITE setQaCloseAfterDrag NOTIFY qaCloseAfterDragChanged)
    Q_PROPERTY(QASaveBehavior qaSaveBehavior READ qaSaveBehavior WRITE setQaSaveBehavior NOTIFY
                   qaSaveBehaviorChanged)
    Q_PROPERTY(FileFormat fileFormat READ fileFormat WRITE setFileFormat NOTIFY fileFormatChanged)
    Q_PROPERTY(
        bool scaleRetinaTo1x READ scaleRetinaTo1x WRITE setScaleRetinaTo1x NOTIFY scaleRetinaTo1xChanged)
    Q_PROPERTY(ColorProfile colorProfile READ colorProfile WRITE setColorProfile NOTIFY colorProfileChanged)
    Q_PROPERTY(bool addFrame READ addFrame WRITE setAddFrame NOTIFY addFrameChanged)
    Q_PROPERTY(AutoBackground autoBackground READ autoBackground WRITE setAutoBackground NOTIFY
                   autoBackgroundChanged)
    Q_PROPERTY(
        TimerInterval timerInterval READ timerInterval WRITE setTimerInterval NOTIFY timerIntervalChanged)
    Q_PROPERTY(bool showCursor READ showCursor WRITE setShowCursor NOTIFY showCursorChanged)
    Q_PROPERTY(bool freezeScreen READ freezeScreen WRITE setFreezeScreen NOTIFY freezeScreenChanged)
    Q_PROPERTY(Crosshair crosshair READ crosshair WRITE setCrosshair NOTIFY crosshairChanged)
    Q_PROPERTY(bool showMagnifier READ showMagnifier WRITE setShowMagnifier NOTIFY showMagnifierChanged)
    Q_PROPERTY(
        TouchControls touchControls READ touchControls WRITE setTouchControls NOTIFY touchControlsChanged)
    Q_PROPERTY(FullscreenMode fullscreenMode READ fullscreenMode WRITE setFullscreenMode NOTIFY
                   fullscreenModeChanged)
    Q_PROPERTY(quint32 defaultInk READ defaultInk WRITE setDefaultInk NOTIFY defaultInkChanged)
    Q_PROPERTY(StrokeSize defaultStroke READ defaultStroke WRITE setDefaultStroke NOTIFY defaultStrokeChanged)
    Q_PROPERTY(ArrowStyle defaultArrowStyle READ defaultArrowStyle WRITE setDefaultArrowStyle NOTIFY
                   defaultArrowStyleChanged)
    Q_PROPERTY(
        bool rememberLastTool READ rememberLastTool WRITE setRememberLastTool NOTIFY rememberLastToolChanged)
    Q_PROPERTY(bool arrowInverse READ arrowInverse WRITE setArrowInverse NOTIFY arrowInverseChanged)
    Q_PROPERTY(bool smoothPencil READ smoothPencil WRITE setSmoothPencil NOTIFY smoothPencilChanged)
    Q_PROPERTY(bool objectShadow READ objectShadow WRITE setObjectShadow NOTIFY objectShadowChanged)
    Q_PROPERTY(bool rememberBackgroundPanel READ rememberBackgroundPanel WRITE setRememberBackgroundPanel
                   NOTIFY rememberBackgroundPanelChanged)
    Q_PROPERTY(
        bool autoExpandCanvas READ autoExpandCanvas WRITE setAutoExpandCanvas NOTIFY autoExpandCanvasChanged)
    Q_PROPERTY(bool showColorNames READ showColorNames WRITE setShowColorNames NOTIFY showColorNamesChanged)
    Q_PROPERTY(bool editorOnTop READ editorOnTop WRITE setEditorOnTop NOTIFY editorOnTopChanged)
    Q_PROPERTY(bool showDockIconWhileEditing READ showDockIconWhileEditing WRITE setShowDockIconWhileEditing
                   NOTIFY showDockIconWhileEditingChanged)
    Q_PROPERTY(QList<quint32> favoriteInks READ favoriteInks WRITE setFavoriteInks NOTIFY favoriteInksChanged)
    Q_PROPERTY(QString lastTool READ lastTool WRITE setLastTool NOTIFY lastToolChanged)
    Q_PROPERTY(bool backgroundPanelOpen READ backgroundPanelOpen WRITE setBackgroundPanelOpen NOTIFY
                   backgroundPanelOpenChanged)
    Q_PROPERTY(
        QString fileNamePattern READ fileNamePattern WRITE setFileNamePattern NOTIFY fileNamePatternChanged)
    Q_PROPERTY(bool askForName READ askForName WRITE setAskForName NOTIFY askForNameChanged)
    Q_PROPERTY(bool retinaSuffix READ retinaSuffix WRITE setRetinaSuffix NOTIFY retinaSuffixChanged)
    Q_PROPERTY(
        ClipboardMode clipboardMode READ clipboardMode WRITE setClipboardMode NOTIFY clipboardModeChanged)
    Q_PROPERTY(bool pinRounded READ pinRounded WRITE setPinRounded NOTIFY pinRoundedChanged)
    Q_PROPERTY(bool pinShadow READ pinShadow WRITE setPinShadow NOTIFY pinShadowChanged)
    Q_PROPERTY(bool pinBorder READ pinBorder WRITE setPinBorder NOTIFY pinBorderChanged)
    Q_PROPERTY(qint64 historyRetention READ historyRetention WRITE setHistoryRetention NOTIFY
                   historyRetentionChanged)
    Q_PROPERTY(
        bool indexHistoryText READ indexHistoryText WRITE setIndexHistoryText NOTIFY indexHistoryTextChanged)
    Q_PROPERTY(bool rememberAllInOneMode READ rememberAllInOneMode WRITE setRememberAllInOneMode NOTIFY
                   rememberAllInOneModeChanged)
    Q_PROPERTY(CaptureMode lastAllInOneMode READ lastAllInOneMode WRITE setLastAllInOneMode NOTIFY
                   lastAllInOneModeChanged)
    Q_PROPERTY(QString lastAspectPreset READ lastAspectPreset WRITE setLastAspectPreset NOTIFY
                   lastAspectPresetChanged)
    Q_PROPERTY(QString ocrLanguage READ ocrLanguage WRITE setOcrLanguage NOTIFY ocrLanguageChanged)
    Q_PROPERTY(bool ocrKeepLineBreaks READ ocrKeepLineBreaks WRITE setOcrKeepLineBreaks NOTIFY
                   ocrKeepLineBreaksChanged)
    Q_PROPERTY(bool ocrDetectLinks READ ocrDetectLinks WRITE setOcrDetectLinks NOTIFY ocrDetectLinksChanged)
    Q_PROPERTY(bool ocrReadCodes READ ocrReadCodes WRITE setOcrReadCodes NOTIFY ocrReadCodesChanged)
    Q_PROPERTY(
        QString translateTarget READ translateTarget WRITE setTranslateTarget NOTIFY translateTargetChanged)
    Q_PROPERTY(bool autoRedact READ autoRedact WRITE setAutoRedact NOTIFY autoRedactChanged)
    Q_PROPERTY(qint64 redactCategories READ redactCategories WRITE setRedactCategories NOTIFY
                   redactCategoriesChanged)
    Q_PROPERTY(bool redactFaces READ redactFaces WRITE setRedactFaces NOTIFY redactFacesChanged)
    Q_PROPERTY(bool afterUpload READ afterUpload WRITE setAfterUpload NOTIFY afterUploadChanged)
    Q_PROPERTY(RecordingFormat recordingFormat READ recordingFormat WRITE setRecordingFormat NOTIFY
                   recordingFormatChanged)
    Q_PROPERTY(qint64 recordingFPS READ recordingFPS WRITE setRecordingFPS NOTIFY recordingFPSChanged)
    Q_PROPERTY(qint64 gifFPS READ gifFPS WRITE setGifFPS NOTIFY gifFPSChanged)
    Q_PROPERTY(qint64 gifMaxWidth READ gifMaxWidth WRITE setGifMaxWidth NOTIFY gifMaxWidthChanged)
    Q_PROPERTY(bool recordCursor READ recordCursor WRITE setRecordCursor NOTIFY recordCursorChanged)
    Q_PROPERTY(bool recordClicks READ recordClicks WRITE setRecordClicks NOTIFY recordClicksChanged)
    Q_PROPERTY(bool recordSystemAudio READ recordSystemAudio WRITE setRecordSystemAudio NOTIFY
                   recordSystemAudioChanged)
    Q_PROPERTY(
        bool recordMicrophone READ recordMicrophone WRITE setRecordMicrophone NOTIFY recordMicrophoneChanged)
    Q_PROPERTY(
        bool recordCountdown READ recordCountdown WRITE setRecordCountdown NOTIFY recordCountdownChanged)
    Q_PROPERTY(bool recordAutoZoom READ recordAutoZoom WRITE setRecordAutoZoom NOTIFY recordAutoZoomChanged)
    Q_PROPERTY(bool recordWebcam READ recordWebcam WRITE setRecordWebcam NOTIFY recordWebcamChanged)
    Q_PROPERTY(
        bool recordKeystrokes READ recordKeystrokes WRITE setRecordKeystrokes NOTIFY recordKeystrokesChanged)
    Q_PROPERTY(bool recAfterQA READ recAfterQA WRITE setRecAfterQA NOTIFY recAfterQAChanged)
    Q_PROPERTY(bool recAfterCopy READ recAfterCopy WRITE setRecAfterCopy NOTIFY recAfterCopyChanged)
    Q_PROPERTY(bool recAfterSave READ recAfterSave WRITE setRecAfterSave NOTIFY recAfterSaveChanged)
    Q_PROPERTY(bool recAfterUpload READ recAfterUpload WRITE setRecAfterUpload NOTIFY recAfterUploadChanged)
    Q_PROPERTY(bool recAfterEditor READ recAfterEditor WRITE setRecAfterEditor NOTIFY recAfterEditorChanged)
    Q_PROPERTY(bool scrollAuto READ scrollAuto WRITE setScrollAuto NOTIFY scrollAutoChanged)
    Q_PROPERTY(bool fileByApp READ fileByApp WRITE setFileByApp NOTIFY fileByAppChanged)
    Q_PROPERTY(bool fileByMonth READ fileByMonth WRITE setFileByMonth NOTIFY fileByMonthChanged)
    Q_PROPERTY(QList<FilingRule> filingRules READ filingRules WRITE setFilingRules NOTIFY filingRulesChanged)
    Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY autoUpdateChanged)
    Q_PROPERTY(bool onboardingDone READ onboardingDone WRITE setOnboardingDone NOTIFY onboardingDoneChanged)
    Q_PROPERTY(std::optional<StoredArea> previousArea READ previousArea WRITE setPreviousArea NOTIFY
                   previousAreaChanged)
    Q_PROPERTY(QList<BackgroundPresetData> savedBackgroundPresets READ savedBackgroundPresets WRITE
                   setSavedBackgroundPresets NOTIFY savedBackgroundPresetsChanged)
    Q_PROPERTY(std::optional<BackgroundPresetData> lastBackground READ lastBackground WRITE setLastBackground
                   NOTIFY lastBackgroundChanged)

public:
    using ShutterSound = quillo::ShutterSound;
    using WallpaperMode = quillo::WallpaperMode;
    using WindowBackground = quillo::WindowBackground;
    using QAPosition = quillo::QAPosition;
    using QAAction = quillo::QAAction;
    using QAInterval = quillo::QAInterval;
    using QASaveBehavior = quillo::QASaveBehavior;
    using FileFormat = quillo::FileFormat;
    using ColorProfile = quillo::ColorProfile;
    using AutoBackground = quillo::AutoBackground;
    using TimerInterval = quillo::TimerInterval;
    using Crosshair = quillo::Crosshair;
    using TouchControls = quillo::TouchControls;
    using FullscreenMode = quillo::FullscreenMode;
    using StrokeSize = quillo::StrokeSize;
    using ArrowStyle = quillo::ArrowStyle;
    using ClipboardMode = quillo::ClipboardMode;
    using CaptureMode = quillo::CaptureMode;
    using RecordingFormat = quillo::RecordingFormat;
    using FilingRule = quillo::FilingRule;
    using StoredArea = quillo::StoredArea;

    explicit Preferences(DefaultsStore &store, QObject *parent = nullptr);

    // The user's Pictures folder + "/Screenshots"; worked out once per process and never created here.
    static QString defaultExportLocation();
    static QList<quint32> defaultFavoriteInks();

    // Registers or unregisters the login item; called after "login" is written, except while syncing.
    void setLoginItemUpdater(std::function<void(bool)> updater);
    // Aligns launchAtLogin with the state the system reports, without asking the updater to change it.
    void syncLaunchAtLogin(bool systemEnabled);

    // The wallpaper settings the window-wallpaper background is built from.
    WindowWallpaperSettings windowWallpaperSettings() const;

    bool launchAtLogin() const { return m_launchAtLogin; }
    bool showMenuIcon() const { return m_showMenuIcon; }
    bool playSounds() const { return m_playSounds; }
    ShutterSound shutterSound() const { return m_shutterSound; }
    QString exportLocation() const { return m_exportLocation; }
    bool hideDesktopIcons() const { return m_hideDesktopIcons; }
    bool afterShowQuickAccess() const { return m_afterShowQuickAccess; }
    bool afterCopy() const { return m_afterCopy; }
    bool afterSave() const { return m_afterSave; }
    bool afterAnnotate() const { return m_afterAnnotate; }
    bool afterPin() const { return m_afterPin; }
    WallpaperMode wallpaperMode() const { return m_wallpaperMode; }
    quint32 wallpaperColor() const { return m_wallpaperColor; }
    std::optional<QString> customWallpaper() const { return m_customWallpaper; }
    WindowBackground windowBackground() const { return m_windowBackground; }
    qint64 wallpaperPadding() const { return m_wallpaperPadding; }
    bool captureWindowShadow() const { return m_captureWindowShadow; }
    QAPosition qaPosition() const { return m_qaPosition; }
    bool qaFollowActiveDisplay() const { return m_qaFollowActiveDisplay; }
    qint64 qaSize() const { return m_qaSize; }
    bool qaAutoClose() const { return m_qaAutoClose; }
    QAAction qaAction() const { return m_qaAction; }
    QAInterval qaInterval() const { return m_qaInterval; }
    bool qaCloseAfterDrag() const { return m_qaCloseAfterDrag; }
    QASaveBehavior qaSaveBehavior() const { return m_qaSaveBehavior; }
    FileFormat fileFormat() const { return m_fileFormat; }
    bool scaleRetinaTo1x() const { return m_scaleRetinaTo1x; }
    ColorProfile colorProfile() const { return m_colorProfile; }
    bool addFrame() const { return m_addFrame; }
    AutoBackground autoBackground() const { return m_autoBackground; }
    TimerInterval timerInterval() const { return m_timerInterval; }
    bool showCursor() const { return m_showCursor; }
    bool freezeScreen() const { return m_freezeScreen; }
    Crosshair crosshair() const { return m_crosshair; }
    bool showMagnifier() const { return m_showMagnifier; }
    TouchControls touchControls() const { return m_touchControls; }
    FullscreenMode fullscreenMode() const { return m_fullscreenMode; }
    quint32 defaultInk() const { return m_defaultInk; }
    StrokeSize defaultStroke() const { return m_defaultStroke; }
    ArrowStyle defaultArrowStyle() const { return m_defaultArrowStyle; }
    bool rememberLastTool() const { return m_rememberLastTool; }
    bool arrowInverse() const { return m_arrowInverse; }
    bool smoothPencil() const { return m_smoothPencil; }
    bool objectShadow() const { return m_objectShadow; }
    bool rememberBackgroundPanel() const { return m_rememberBackgroundPanel; }
    bool autoExpandCanvas() const { return m_autoExpandCanvas; }
    bool showColorNames() const { return m_showColorNames; }
    bool editorOnTop() const { return m_editorOnTop; }
    bool showDockIconWhileEditing() const { return m_showDockIconWhileEditing; }
    QList<quint32> favoriteInks() const { return m_favoriteInks; }
    QString lastTool() const { return m_lastTool; }
    bool backgroundPanelOpen() const { return m_backgroundPanelOpen; }
    QString fileNamePattern() const { return m_fileNamePattern; }
    bool askForName() const { return m_askForName; }
    bool retinaSuffix() const { return m_retinaSuffix; }
    ClipboardMode clipboardMode() const { return m_clipboardMode; }
    bool pinRounded() const { return m_pinRounded; }
    bool pinShadow() const { return m_pinShadow; }
    bool pinBorder() const { return m_pinBorder; }
    qint64 historyRetention() const { return m_historyRetention; }
    bool indexHistoryText() const { return m_indexHistoryText; }
    bool rememberAllInOneMode() const { return m_rememberAllInOneMode; }
    CaptureMode lastAllInOneMode() const { return m_lastAllInOneMode; }
    QString lastAspectPreset() const { return m_lastAspectPreset; }
    QString ocrLanguage() const { return m_ocrLanguage; }
    bool ocrKeepLineBreaks() const { return m_ocrKeepLineBreaks; }
    bool ocrDetectLinks() const { return m_ocrDetectLinks; }
    bool ocrReadCodes() const { return m_ocrReadCodes; }
    QString translateTarget() const { return m_translateTarget; }
    bool autoRedact() const { return m_autoRedact; }
    qint64 redactCategories() const { return m_redactCategories; }
    bool redactFaces() const { return m_redactFaces; }
    bool afterUpload() const { return m_afterUpload; }
    RecordingFormat recordingFormat() const { return m_recordingFormat; }
    qint64 recordingFPS() const { return m_recordingFPS; }
    qint64 gifFPS() const { return m_gifFPS; }
    qint64 gifMaxWidth() const { return m_gifMaxWidth; }
    bool recordCursor() const { return m_recordCursor; }
    bool recordClicks() const { return m_recordClicks; }
    bool recordSystemAudio() const { return m_recordSystemAudio; }
    bool recordMicrophone() const { return m_recordMicrophone; }
    bool recordCountdown() const { return m_recordCountdown; }
    bool recordAutoZoom() const { return m_recordAutoZoom; }
    bool recordWebcam() const { return m_recordWebcam; }
    bool recordKeystrokes() const { return m_recordKeystrokes; }
    bool recAfterQA() const { return m_recAfterQA; }
    bool recAfterCopy() const { return m_recAfterCopy; }
    bool recAfterSave() const { return m_recAfterSave; }
    bool recAfterUpload() const { return m_recAfterUpload; }
    bool recAfterEditor() const { return m_recAfterEditor; }
    bool scrollAuto() const { return m_scrollAuto; }
    bool fileByApp() const { return m_fileByApp; }
    bool fileByMonth() const { return m_fileByMonth; }
    QList<FilingRule> filingRules() const { return m_filingRules; }
    bool autoUpdate() const { return m_autoUpdate; }
    bool onboardingDone() const { return m_onboardingDone; }
    std::optional<StoredArea> previousArea() const { return m_previousArea; }
    QList<BackgroundPresetData> savedBackgroundPresets() const { return m_savedBackgroundPresets; }
    std::optional<BackgroundPresetData> lastBackground() const { return m_lastBackground; }

    void setLaunchAtLogin(bool value);
    void setShowMenuIcon(bool value);
    void setPlaySounds(bool value);
    void setShutterSound(ShutterSound value);
    void setExportLocation(const QString &value);
    void setHideDesktopIcons(bool value);
    void setAfterShowQuickAccess(bool value);
    void setAfterCopy(bool value);
    void setAfterSave(bool value);
    void setAfterAnnotate(bool value);
    void setAfterPin(bool value);
    void setWallpaperMode(WallpaperMode value);
    void setWallpaperColor(quint32 value);
    void setCustomWallpaper(const std::optional<QString> &value);
    void setWindowBackground(WindowBackground value);
    void setWallpaperPadding(qint64 value);
    void setCaptureWindowShadow(bool value);
    void setQaPosition(QAPosition value);
    void setQaFollowActiveDisplay(bool value);
    void setQaSize(qint64 value);
    void setQaAutoClose(bool value);
    void setQaAction(QAAction value);
    void setQaInterval(QAInterval value);
    void setQaCloseAfterDrag(bool value);
    void setQaSaveBehavior(QASaveBehavior value);
    void setFileFormat(FileFormat value);
    void setScaleRetinaTo1x(bool value);
    void setColorProfile(ColorProfile value);
    void setAddFrame(bool value);
    void setAutoBackground(AutoBackground value);
    void setTimerInterval(TimerInterval value);
    void setShowCursor(bool value);
    void setFreezeScreen(bool value);
    void setCrosshair(Crosshair value);
    void setShowMagnifier(bool value);
    void setTouchControls(TouchControls value);
    void setFullscreenMode(FullscreenMode value);
    void setDefaultInk(quint32 value);
    void setDefaultStroke(StrokeSize value);
    void setDefaultArrowStyle(ArrowStyle value);
    void setRememberLastTool(bool value);
    void setArrowInverse(bool value);
    void setSmoothPencil(bool value);
    void setObjectShadow(bool value);
    void setRememberBackgroundPanel(bool value);
    void setAutoExpandCanvas(bool value);
    void setShowColorNames(bool value);
    void setEditorOnTop(bool value);
    void setShowDockIconWhileEditing(bool value);
    void setFavoriteInks(const QList<quint32> &value);
    void setLastTool(const QString &value);
    void setBackgroundPanelOpen(bool value);
    void setFileNamePattern(const QString &value);
    void setAskForName(bool value);
    void setRetinaSuffix(bool value);
    void setClipboardMode(ClipboardMode value);
    void setPinRounded(bool value);
    void setPinShadow(bool value);
    void setPinBorder(bool value);
    void setHistoryRetention(qint64 value);
    void setIndexHistoryText(bool value);
    void setRememberAllInOneMode(bool value);
    void setLastAllInOneMode(CaptureMode value);
    void setLastAspectPreset(const QString &value);
    void setOcrLanguage(const QString &value);
    void setOcrKeepLineBreaks(bool value);
    void setOcrDetectLinks(bool value);
    void setOcrReadCodes(bool value);
    void setTranslateTarget(const QString &value);
    void setAutoRedact(bool value);
    void setRedactCategories(qint64 value);
    void setRedactFaces(bool value);
    void setAfterUpload(bool value);
    void setRecordingFormat(RecordingFormat value);
    void setRecordingFPS(qint64 value);
    void setGifFPS(qint64 value);
    void setGifMaxWidth(qint64 value);
    void setRecordCursor(bool value);
    void setRecordClicks(bool value);
    void setRecordSystemAudio(bool value);
    void setRecordMicrophone(bool value);
    void setRecordCountdown(bool value);
    void setRecordAutoZoom(bool value);
    void setRecordWebcam(bool value);
    void setRecordKeystrokes(bool value);
    void setRecAfterQA(bool value);
    void setRecAfterCopy(bool value);
    void setRecAfterSave(bool value);
    void setRecAfterUpload(bool value);
    void setRecAfterEditor(bool value);
    void setScrollAuto(bool value);
    void setFileByApp(bool value);
    void setFileByMonth(bool value);
    void setFilingRules(const QList<FilingRule> &value);
    void setAutoUpdate(bool value);
    void setOnboardingDone(bool value);
    void setPreviousArea(const std::optional<StoredArea> &value);
    void setSavedBackgroundPresets(const QList<BackgroundPresetData> &value);
    void setLastBackground(const std::optional<BackgroundPresetData> &value);

Q_SIGNALS:
    void launchAtLoginChanged();
    void showMenuIconChanged();
    void playSoundsChanged();
    void shutterSoundChanged();
    void exportLocationChanged();
    void hideDesktopIconsChanged();
    void afterShowQuickAccessChanged();
    void afterCopyChanged();
    void afterSaveChanged();
    void afterAnnotateChanged();
    void afterPinChanged();
    void wallpaperModeChanged();
    void wallpaperColorChanged();
    void customWallpaperChanged();
    void windowBackgroundChanged();
    void wallpaperPaddingChanged();
    void captureWindowShadowChanged();
    void qaPositionChanged();
    void qaFollowActiveDisplayChanged();
    void qaSizeChanged();
    void qaAutoCloseChanged();
    void qaActionChanged();
    void qaIntervalChanged();
    void qaCloseAfterDragChanged();
    void qaSaveBehaviorChanged();
    void fileFormatChanged();
    void scaleRetinaTo1xChanged();
    void colorProfileChanged();
    void addFrameChanged();
    void autoBackgroundChanged();
    void timerIntervalChanged();
    void showCursorChanged();
    void freezeScreenChanged();
    void crosshairChanged();
    void showMagnifierChanged();
    void touchControlsChanged();
    void fullscreenModeChanged();
    void defaultInkChanged();
    void defaultStrokeChanged();
    void defaultArrowStyleChanged();
    void rememberLastToolChanged();
    void arrowInverseChanged();
    void smoothPencilChanged();
    void objectShadowChanged();
    void rememberBackgroundPanelChanged();
    void autoExpandCanvasChanged();
    void showColorNamesChanged();
    void editorOnTopChanged();
    void showDockIconWhileEditingChanged();
    void favoriteInksChanged();
    void lastToolChanged();
    void backgroundPanelOpenChanged();
    void fileNamePatternChanged();
    void askForNameChanged();
    void retinaSuffixChanged();
    void clipboardModeChanged();
    void pinRoundedChanged();
    void pinShadowChanged();
    void pinBorderChanged();
    void historyRetentionChanged();
    void indexHistoryTextChanged();
    void rememberAllInOneModeChanged();
    void lastAllInOneModeChanged();
    void lastAspectPresetChanged();
    void ocrLanguageChanged();
    void ocrKeepLineBreaksChanged();
    void ocrDetectLinksChanged();
    void ocrReadCodesChanged();
    void translateTargetChanged();
    void autoRedactChanged();
    void redactCategoriesChanged();
    void redactFacesChanged();
    void afterUploadChanged();
    void recordingFormatChanged();
    void recordingFPSChanged();
    void gifFPSChanged();
    void gifMaxWidthChanged();
    void recordCursorChanged();
    void recordClicksChanged();
    void recordSystemAudioChanged();
    void recordMicrophoneChanged();
    void recordCountdownChanged();
    void recordAutoZoomChanged();
    void recordWebcamChanged();
    void recordKeystrokesChanged();
    void recAfterQAChanged();
    void recAfterCopyChanged();
    void recAfterSaveChanged();
    void recAfterUploadChanged();
    void recAfterEditorChanged();
    void scrollAutoChanged();
    void fileByAppChanged();
    void fileByMonthChanged();
    void filingRulesChanged();
    void autoUpdateChanged();
    void onboardingDoneChanged();
    void previousAreaChanged();
    void savedBackgroundPresetsChanged();
    void lastBackgroundChanged();

private:
    void load();
    template <typename T>
    void assign(T &member, const T &value, void (Preferences::*changed)(), QStringView key);

    DefaultsStore &m_store;
    std::function<void(bool)> m_loginItemUpdater;
    bool m_syncingLoginItem = false;

    bool m_launchAtLogin{};
    bool m_showMenuIcon{};
    bool m_playSounds{};
    ShutterSound m_shutterSound{};
    QString m_exportLocation;
    bool m_hideDesktopIcons{};
    bool m_afterShowQuickAccess{};
    bool m_afterCopy{};
    bool m_afterSave{};
    bool m_afterAnnotate{};
    bool m_afterPin{};
    WallpaperMode m_wallpaperMode{};
    quint32 m_wallpaperColor{};
    std::optional<QString> m_customWallpaper;
    WindowBackground m_windowBackground{};
    qint64 m_wallpaperPadding{};
    bool m_captureWindowShadow{};
    QAPosition m_qaPosition{};
    bool m_qaFollowActiveDisplay{};
    qint64 m_qaSize{};
    bool m_qaAutoClose{};
    QAAction m_qaAction{};
    QAInterval m_qaInterval{};
    bool m_qaCloseAfterDrag{};
    QASaveBehavior m_qaSaveBehavior{};
    FileFormat m_fileFormat{};
    bool m_scaleRetinaTo1x{};
    ColorProfile m_colorProfile{};
    bool m_addFrame{};
    AutoBackground m_autoBackground{};
    TimerInterval m_timerInterval{};
    bool m_showCursor{};
    bool m_freezeScreen{};
    Crosshair m_crosshair{};
    bool m_showMagnifier{};
    TouchControls m_touchControls{};
    FullscreenMode m_fullscreenMode{};
    quint32 m_defaultInk{};
    StrokeSize m_defaultStroke{};
    ArrowStyle m_defaultArrowStyle{};
    bool m_rememberLastTool{};
    bool m_arrowInverse{};
    bool m_smoothPencil{};
    bool m_objectShadow{};
    bool m_rememberBackgroundPanel{};
    bool m_autoExpandCanvas{};
    bool m_showColorNames{};
    bool m_editorOnTop{};
    bool m_showDockIconWhileEditing{};
    QList<quint32> m_favoriteInks;
    QString m_lastTool;
    bool m_backgroundPanelOpen{};
    QString m_fileNamePattern;
    bool m_askForName{};
    bool m_retinaSuffix{};
    ClipboardMode m_clipboardMode{};
    bool m_pinRounded{};
    bool m_pinShadow{};
    bool m_pinBorder{};
    qint64 m_historyRetention{};
    bool m_indexHistoryText{};
    bool m_rememberAllInOneMode{};
    CaptureMode m_lastAllInOneMode{};
    QString m_lastAspectPreset;
    QString m_ocrLanguage;
    bool m_ocrKeepLineBreaks{};
    bool m_ocrDetectLinks{};
    bool m_ocrReadCodes{};
    QString m_translateTarget;
    bool m_autoRedact{};
    qint64 m_redactCategories{};
    bool m_redactFaces{};
    bool m_afterUpload{};
    RecordingFormat m_recordingFormat{};
    qint64 m_recordingFPS{};
    qint64 m_gifFPS{};
    qint64 m_gifMaxWidth{};
    bool m_recordCursor{};
    bool m_recordClicks{};
    bool m_recordSystemAudio{};
    bool m_recordMicrophone{};
    bool m_recordCountdown{};
    bool m_recordAutoZoom{};
    bool m_recordWebcam{};
    bool m_recordKeystrokes{};
    bool m_recAfterQA{};
    bool m_recAfterCopy{};
    bool m_recAfterSave{};
    bool m_recAfterUpload{};
    bool m_recAfterEditor{};
    bool m_scrollAuto{};
    bool m_fileByApp{};
    bool m_fileByMonth{};
    QList<FilingRule> m_filingRules;
    bool m_autoUpdate{};
    bool m_onboardingDone{};
    std::optional<StoredArea> m_previousArea;
    QList<BackgroundPresetData> m_savedBackgroundPresets;
    std::optional<BackgroundPresetData> m_lastBackground;
};

} // namespace quillo
