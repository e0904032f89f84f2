// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every persisted setting, spelled once: its type, property name, setter, key in the settings file and
// default, grouped by the subsystem that reads it. The group classes, PreferenceKeys and the tests' list of
// settings are all expanded from these rows (moc expands them too, so the properties are real).
//
// Each group is a macro taking two row macros: SETTING for a plain setting, and SETTING_OWN_SETTER for one
// whose setter is written by hand in its group's .cpp (a side effect or a normalised value). A row reads
// SETTING(type, property, setter, "key", default). Reading a stored value follows the type: see
// PreferenceCodec.h for the rules on missing and wrong-kind values.

// Shell: the status item, login item, updater and first launch.
#define QUILLO_GENERAL_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                              \
    SETTING_OWN_SETTER(bool, launchAtLogin, setLaunchAtLogin, "login", false)                                \
    SETTING(bool, showMenuIcon, setShowMenuIcon, "menuIcon", true)                                           \
    SETTING(bool, autoUpdate, setAutoUpdate, "autoUpdate", true)                                             \
    SETTING(bool, onboardingDone, setOnboardingDone, "onboardingDone", false)

// Capture: how a screenshot is grabbed, what happens after it, and where and how it is saved.
#define QUILLO_CAPTURE_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                              \
    SETTING(bool, playSounds, setPlaySounds, "sounds", true)                                                 \
    SETTING(ShutterSound, shutterSound, setShutterSound, "shutter", ShutterSound::classic)                   \
    SETTING_OWN_SETTER(QString, exportLocation, setExportLocation, "exportLoc", defaultExportLocation())     \
    SETTING(bool, hideDesktopIcons, setHideDesktopIcons, "hideIcons", false)                                 \
    SETTING(bool, afterShowQuickAccess, setAfterShowQuickAccess, "afterQA", true)                            \
    SETTING(bool, afterCopy, setAfterCopy, "afterCopy", true)                                                \
    SETTING(bool, afterSave, setAfterSave, "afterSave", true)                                                \
    SETTING(bool, afterAnnotate, setAfterAnnotate, "afterAnnotate", false)                                   \
    SETTING(bool, afterPin, setAfterPin, "afterPin", false)                                                  \
    SETTING(bool, afterUpload, setAfterUpload, "afterUpload", false)                                         \
    SETTING(FileFormat, fileFormat, setFileFormat, "format", FileFormat::png)                                \
    SETTING(bool, scaleRetinaTo1x, setScaleRetinaTo1x, "retina", false)                                      \
    SETTING(ColorProfile, colorProfile, setColorProfile, "colorMgmt", ColorProfile::srgb)                    \
    SETTING(bool, addFrame, setAddFrame, "frame", false)                                                     \
    SETTING(bool, showCursor, setShowCursor, "cursor", false)                                                \
    SETTING(QString, fileNamePattern, setFileNamePattern, "namePattern",                                     \
            QStringLiteral("Quillo {date} at {time}"))                                                       \
    SETTING(bool, askForName, setAskForName, "askName", false)                                               \
    SETTING(bool, retinaSuffix, setRetinaSuffix, "suffix", false)                                            \
    SETTING(ClipboardMode, clipboardMode, setClipboardMode, "clipMode", ClipboardMode::fileAndImage)         \
    SETTING(bool, fileByApp, setFileByApp, "fileByApp", false)                                               \
    SETTING(bool, fileByMonth, setFileByMonth, "fileByMonth", false)                                         \
    SETTING_OWN_SETTER(QList<FilingRule>, filingRules, setFilingRules, "filingRules", {})

// Backgrounds: the window wallpaper and the saved background presets.
#define QUILLO_BACKGROUND_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                           \
    SETTING(WallpaperMode, wallpaperMode, setWallpaperMode, "wallMode", WallpaperMode::desktop)              \
    SETTING(quint32, wallpaperColor, setWallpaperColor, "wallColor", 0xDDD6FE)                               \
    SETTING(std::optional<QString>, customWallpaper, setCustomWallpaper, "customWall", std::nullopt)         \
    SETTING(WindowBackground, windowBackground, setWindowBackground, "winBg", WindowBackground::transparent) \
    SETTING(qint64, wallpaperPadding, setWallpaperPadding, "wallPad", 1)                                     \
    SETTING(bool, captureWindowShadow, setCaptureWindowShadow, "wallShadow", true)                           \
    SETTING(AutoBackground, autoBackground, setAutoBackground, "bgAuto", AutoBackground::lastUsed)           \
    SETTING(QList<BackgroundPresetData>, savedBackgroundPresets, setSavedBackgroundPresets, "bgPresets", {})

// Quick Access cards and pins.
#define QUILLO_QUICK_ACCESS_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                         \
    SETTING(QAPosition, qaPosition, setQaPosition, "qaPos", QAPosition::bottomLeft)                          \
    SETTING(bool, qaFollowActiveDisplay, setQaFollowActiveDisplay, "qaMulti", true)                          \
    SETTING(qint64, qaSize, setQaSize, "qaSize", 1)                                                          \
    SETTING(bool, qaAutoClose, setQaAutoClose, "qaAuto", true)                                               \
    SETTING(QAAction, qaAction, setQaAction, "qaAction", QAAction::save)                                     \
    SETTING(QAInterval, qaInterval, setQaInterval, "qaInterval", QAInterval::s5)                             \
    SETTING(bool, qaCloseAfterDrag, setQaCloseAfterDrag, "qaDrag", true)                                     \
    SETTING(QASaveBehavior, qaSaveBehavior, setQaSaveBehavior, "qaSave", QASaveBehavior::close)              \
    SETTING(bool, pinRounded, setPinRounded, "pinRound", true)                                               \
    SETTING(bool, pinShadow, setPinShadow, "pinShadow", true)                                                \
    SETTING(bool, pinBorder, setPinBorder, "pinBorder", false)

// The capture overlay: timer, crosshair, magnifier, modes and the remembered area.
#define QUILLO_OVERLAY_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                              \
    SETTING(TimerInterval, timerInterval, setTimerInterval, "timerInt", TimerInterval::s5)                   \
    SETTING(bool, freezeScreen, setFreezeScreen, "freeze", true)                                             \
    SETTING(Crosshair, crosshair, setCrosshair, "cross", Crosshair::enabled)                                 \
    SETTING(bool, showMagnifier, setShowMagnifier, "loupe", true)                                            \
    SETTING(TouchControls, touchControls, setTouchControls, "touch", TouchControls::automatic)               \
    SETTING(FullscreenMode, fullscreenMode, setFullscreenMode, "fullscreenMode",                             \
            FullscreenMode::underPointer)                                                                    \
    SETTING(bool, rememberAllInOneMode, setRememberAllInOneMode, "rememberAIO", true)                        \
    SETTING(CaptureMode, lastAllInOneMode, setLastAllInOneMode, "lastAIO", CaptureMode::area)                \
    SETTING(QString, lastAspectPreset, setLastAspectPreset, "lastAspect", QStringLiteral("Free"))            \
    SETTING(bool, scrollAuto, setScrollAuto, "scrollAuto", false)                                            \
    SETTING(std::optional<StoredArea>, previousArea, setPreviousArea, "prevArea", std::nullopt)

// The annotation editor: tool defaults, canvas, window and its remembered working state.
#define QUILLO_EDITOR_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                               \
    SETTING(quint32, defaultInk, setDefaultInk, "defInk", 0xFF4A1C)                                          \
    SETTING(StrokeSize, defaultStroke, setDefaultStroke, "defStroke", StrokeSize::m)                         \
    SETTING(ArrowStyle, defaultArrowStyle, setDefaultArrowStyle, "defArrow", ArrowStyle::standard)           \
    SETTING(bool, rememberLastTool, setRememberLastTool, "rememberTool", true)                               \
    SETTING(bool, arrowInverse, setArrowInverse, "arrowInv", false)                                          \
    SETTING(bool, smoothPencil, setSmoothPencil, "smooth", true)                                             \
    SETTING(bool, objectShadow, setObjectShadow, "objShadow", true)                                          \
    SETTING(bool, rememberBackgroundPanel, setRememberBackgroundPanel, "bgRemember", true)                   \
    SETTING(bool, autoExpandCanvas, setAutoExpandCanvas, "autoExpand", true)                                 \
    SETTING(bool, showColorNames, setShowColorNames, "colorNames", false)                                    \
    SETTING(bool, editorOnTop, setEditorOnTop, "onTop", false)                                               \
    SETTING(bool, showDockIconWhileEditing, setShowDockIconWhileEditing, "dock", true)                       \
    SETTING(QList<quint32>, favoriteInks, setFavoriteInks, "favInks", defaultFavoriteInks())                 \
    SETTING(QString, lastTool, setLastTool, "lastTool", QStringLiteral("arrow"))                             \
    SETTING(bool, backgroundPanelOpen, setBackgroundPanelOpen, "bgPanelOpen", false)                         \
    SETTING(std::optional<BackgroundPresetData>, lastBackground, setLastBackground, "lastBg", std::nullopt)

// Text recognition, translation and redaction.
#define QUILLO_TEXT_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                 \
    SETTING(QString, ocrLanguage, setOcrLanguage, "ocrLang", QString())                                      \
    SETTING(bool, ocrKeepLineBreaks, setOcrKeepLineBreaks, "ocrBreaks", true)                                \
    SETTING(bool, ocrDetectLinks, setOcrDetectLinks, "ocrLinks", true)                                       \
    SETTING(bool, ocrReadCodes, setOcrReadCodes, "ocrCodes", true)                                           \
    SETTING(QString, translateTarget, setTranslateTarget, "translateTo", QString())                          \
    SETTING(bool, autoRedact, setAutoRedact, "autoRedact", false)                                            \
    SETTING(qint64, redactCategories, setRedactCategories, "redactCats", 43)                                 \
    SETTING(bool, redactFaces, setRedactFaces, "redactFaces", false)

// Screen recording and GIF export.
#define QUILLO_RECORDING_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                            \
    SETTING(RecordingFormat, recordingFormat, setRecordingFormat, "recFormat", RecordingFormat::mp4)         \
    SETTING(qint64, recordingFPS, setRecordingFPS, "recFPS", 60)                                             \
    SETTING(qint64, gifFPS, setGifFPS, "gifFPS", 15)                                                         \
    SETTING(qint64, gifMaxWidth, setGifMaxWidth, "gifWidth", 960)                                            \
    SETTING(bool, recordCursor, setRecordCursor, "recCursor", true)                                          \
    SETTING(bool, recordClicks, setRecordClicks, "recClicks", true)                                          \
    SETTING(bool, recordSystemAudio, setRecordSystemAudio, "recAudio", false)                                \
    SETTING(bool, recordMicrophone, setRecordMicrophone, "recMic", false)                                    \
    SETTING(bool, recordCountdown, setRecordCountdown, "recCountdown", true)                                 \
    SETTING(bool, recordAutoZoom, setRecordAutoZoom, "recZoom", false)                                       \
    SETTING(bool, recordWebcam, setRecordWebcam, "recWebcam", false)                                         \
    SETTING(bool, recordKeystrokes, setRecordKeystrokes, "recKeys", false)                                   \
    /* the desktop's permission to record the screen again without asking; never logged */                   \
    SETTING(QString, screenCastToken, setScreenCastToken, "recCastToken", QString())                         \
    SETTING(bool, recAfterQA, setRecAfterQA, "recAfterQA", true)                                             \
    SETTING(bool, recAfterCopy, setRecAfterCopy, "recAfterCopy", false)                                      \
    SETTING(bool, recAfterSave, setRecAfterSave, "recAfterSave", true)                                       \
    SETTING(bool, recAfterUpload, setRecAfterUpload, "recAfterUpload", false)                                \
    SETTING(bool, recAfterEditor, setRecAfterEditor, "recAfterEditor", false)

// Capture history.
#define QUILLO_HISTORY_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                              \
    SETTING(qint64, historyRetention, setHistoryRetention, "history", 2)                                     \
    SETTING(bool, indexHistoryText, setIndexHistoryText, "historyOCR", true)

#define QUILLO_ALL_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                  \
    QUILLO_GENERAL_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                  \
    QUILLO_CAPTURE_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                  \
    QUILLO_BACKGROUND_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                               \
    QUILLO_QUICK_ACCESS_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                             \
    QUILLO_OVERLAY_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                  \
    QUILLO_EDITOR_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                   \
    QUILLO_TEXT_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                     \
    QUILLO_RECORDING_PREFERENCES(SETTING, SETTING_OWN_SETTER)                                                \
    QUILLO_HISTORY_PREFERENCES(SETTING, SETTING_OWN_SETTER)
