// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// The key of each persisted setting in the settings store, named after its Preferences property.
// Other code that must look at a key itself (the launch sequence tests "login" for presence) uses these.
namespace quillo::PreferenceKeys {

inline constexpr QStringView launchAtLogin = u"login";
inline constexpr QStringView showMenuIcon = u"menuIcon";
inline constexpr QStringView playSounds = u"sounds";
inline constexpr QStringView shutterSound = u"shutter";
inline constexpr QStringView exportLocation = u"exportLoc";
inline constexpr QStringView hideDesktopIcons = u"hideIcons";
inline constexpr QStringView afterShowQuickAccess = u"afterQA";
inline constexpr QStringView afterCopy = u"afterCopy";
inline constexpr QStringView afterSave = u"afterSave";
inline constexpr QStringView afterAnnotate = u"afterAnnotate";
inline constexpr QStringView afterPin = u"afterPin";
inline constexpr QStringView wallpaperMode = u"wallMode";
inline constexpr QStringView wallpaperColor = u"wallColor";
inline constexpr QStringView customWallpaper = u"customWall";
inline constexpr QStringView windowBackground = u"winBg";
inline constexpr QStringView wallpaperPadding = u"wallPad";
inline constexpr QStringView captureWindowShadow = u"wallShadow";
inline constexpr QStringView qaPosition = u"qaPos";
inline constexpr QStringView qaFollowActiveDisplay = u"qaMulti";
inline constexpr QStringView qaSize = u"qaSize";
inline constexpr QStringView qaAutoClose = u"qaAuto";
inline constexpr QStringView qaAction = u"qaAction";
inline constexpr QStringView qaInterval = u"qaInterval";
inline constexpr QStringView qaCloseAfterDrag = u"qaDrag";
inline constexpr QStringView qaSaveBehavior = u"qaSave";
inline constexpr QStringView fileFormat = u"format";
inline constexpr QStringView scaleRetinaTo1x = u"retina";
inline constexpr QStringView colorProfile = u"colorMgmt";
inline constexpr QStringView addFrame = u"frame";
inline constexpr QStringView autoBackground = u"bgAuto";
inline constexpr QStringView timerInterval = u"timerInt";
inline constexpr QStringView showCursor = u"cursor";
inline constexpr QStringView freezeScreen = u"freeze";
inline constexpr QStringView crosshair = u"cross";
inline constexpr QStringView showMagnifier = u"loupe";
inline constexpr QStringView touchControls = u"touch";
inline constexpr QStringView fullscreenMode = u"fullscreenMode";
inline constexpr QStringView defaultInk = u"defInk";
inline constexpr QStringView defaultStroke = u"defStroke";
inline constexpr QStringView defaultArrowStyle = u"defArrow";
inline constexpr QStringView rememberLastTool = u"rememberTool";
inline constexpr QStringView arrowInverse = u"arrowInv";
inline constexpr QStringView smoothPencil = u"smooth";
inline constexpr QStringView objectShadow = u"objShadow";
inline constexpr QStringView rememberBackgroundPanel = u"bgRemember";
inline constexpr QStringView autoExpandCanvas = u"autoExpand";
inline constexpr QStringView showColorNames = u"colorNames";
inline constexpr QStringView editorOnTop = u"onTop";
inline constexpr QStringView showDockIconWhileEditing = u"dock";
inline constexpr QStringView favoriteInks = u"favInks";
inline constexpr QStringView lastTool = u"lastTool";
inline constexpr QStringView backgroundPanelOpen = u"bgPanelOpen";
inline constexpr QStringView fileNamePattern = u"namePattern";
inline constexpr QStringView askForName = u"askName";
inline constexpr QStringView retinaSuffix = u"suffix";
inline constexpr QStringView clipboardMode = u"clipMode";
inline constexpr QStringView pinRounded = u"pinRound";
inline constexpr QStringView pinShadow = u"pinShadow";
inline constexpr QStringView pinBorder = u"pinBorder";
inline constexpr QStringView historyRetention = u"history";
inline constexpr QStringView indexHistoryText = u"historyOCR";
inline constexpr QStringView rememberAllInOneMode = u"rememberAIO";
inline constexpr QStringView lastAllInOneMode = u"lastAIO";
inline constexpr QStringView lastAspectPreset = u"lastAspect";
inline constexpr QStringView ocrLanguage = u"ocrLang";
inline constexpr QStringView ocrKeepLineBreaks = u"ocrBreaks";
inline constexpr QStringView ocrDetectLinks = u"ocrLinks";
inline constexpr QStringView ocrReadCodes = u"ocrCodes";
inline constexpr QStringView translateTarget = u"translateTo";
inline constexpr QStringView autoRedact = u"autoRedact";
inline constexpr QStringView redactCategories = u"redactCats";
inline constexpr QStringView redactFaces = u"redactFaces";
inline constexpr QStringView afterUpload = u"afterUpload";
inline constexpr QStringView recordingFormat = u"recFormat";
inline constexpr QStringView recordingFPS = u"recFPS";
inline constexpr QStringView gifFPS = u"gifFPS";
inline constexpr QStringView gifMaxWidth = u"gifWidth";
inline constexpr QStringView recordCursor = u"recCursor";
inline constexpr QStringView recordClicks = u"recClicks";
inline constexpr QStringView recordSystemAudio = u"recAudio";
inline constexpr QStringView recordMicrophone = u"recMic";
inline constexpr QStringView recordCountdown = u"recCountdown";
inline constexpr QStringView recordAutoZoom = u"recZoom";
inline constexpr QStringView recordWebcam = u"recWebcam";
inline constexpr QStringView recordKeystrokes = u"recKeys";
inline constexpr QStringView recAfterQA = u"recAfterQA";
inline constexpr QStringView recAfterCopy = u"recAfterCopy";
inline constexpr QStringView recAfterSave = u"recAfterSave";
inline constexpr QStringView recAfterUpload = u"recAfterUpload";
inline constexpr QStringView recAfterEditor = u"recAfterEditor";
inline constexpr QStringView scrollAuto = u"scrollAuto";
inline constexpr QStringView fileByApp = u"fileByApp";
inline constexpr QStringView fileByMonth = u"fileByMonth";
inline constexpr QStringView filingRules = u"filingRules";
inline constexpr QStringView autoUpdate = u"autoUpdate";
inline constexpr QStringView onboardingDone = u"onboardingDone";
inline constexpr QStringView previousArea = u"prevArea";
inline constexpr QStringView savedBackgroundPresets = u"bgPresets";
inline constexpr QStringView lastBackground = u"lastBg";

} // namespace quillo::PreferenceKeys
