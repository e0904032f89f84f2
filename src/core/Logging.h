// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// One logging category per subsystem, named quillo.<subsystem>. Log with
//     qCWarning(quillo::lcCapture).noquote() << "Quillo: could not save the capture:" << error.detail;
// Every line starts with the product name ("Quillo: ..."), written by the caller as part of the message.
// Lines of these categories print exactly as their message: Qt's default pattern would put
// "quillo.capture: " in front, so the first use of any of them installs a message handler that prints them
// without it (other categories are untouched, and a QT_MESSAGE_PATTERN the user set is honoured as it is).
// Debug lines are off unless switched on, e.g. QT_LOGGING_RULES="quillo.capture.debug=true"; any category
// can be silenced the same way.
namespace quillo {

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcImaging)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
Q_DECLARE_LOGGING_CATEGORY(lcAnnotation)
Q_DECLARE_LOGGING_CATEGORY(lcBackgrounds)
Q_DECLARE_LOGGING_CATEGORY(lcShell)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcOverlay)
Q_DECLARE_LOGGING_CATEGORY(lcDelivery)
Q_DECLARE_LOGGING_CATEGORY(lcEditor)
Q_DECLARE_LOGGING_CATEGORY(lcText)
Q_DECLARE_LOGGING_CATEGORY(lcRecording)
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
Q_DECLARE_LOGGING_CATEGORY(lcServices)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace quillo
