// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Logging.h"

#include <cstring>

namespace quillo {

namespace {

QtMessageHandler previousHandler = nullptr;
bool keepCategory = false;

bool isOurs(const char *category)
{
    return category && std::strncmp(category, "quillo.", 7) == 0;
}

// Our messages carry the product name already; the category only chooses whether a line is printed.
void printWithoutCategory(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (keepCategory || !isOurs(context.category)) {
        previousHandler(type, context, message);
        return;
    }
    const QMessageLogContext plain(context.file, context.line, context.function, "default");
    previousHandler(type, plain, message);
}

const QLoggingCategory &installed(const QLoggingCategory &category)
{
    // Once per process, before the first line of any of our categories can be printed.
    static const bool done = [] {
        keepCategory = qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN");
        // Known before ours is in place: a line from another thread may arrive the moment it is.
        previousHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(printWithoutCategory);
        return true;
    }();
    Q_UNUSED(done);
    return category;
}

} // namespace

#define QUILLO_LOGGING_CATEGORY(function, name)                                                              \
    const QLoggingCategory &function()                                                                       \
    {                                                                                                        \
        static const QLoggingCategory category(name, QtInfoMsg);                                             \
        return installed(category);                                                                          \
    }

QUILLO_LOGGING_CATEGORY(lcPlatform, "quillo.platform")
QUILLO_LOGGING_CATEGORY(lcCore, "quillo.core")
QUILLO_LOGGING_CATEGORY(lcImaging, "quillo.imaging")
QUILLO_LOGGING_CATEGORY(lcUi, "quillo.ui")
QUILLO_LOGGING_CATEGORY(lcCapture, "quillo.capture")
QUILLO_LOGGING_CATEGORY(lcAnnotation, "quillo.annotation")
QUILLO_LOGGING_CATEGORY(lcBackgrounds, "quillo.backgrounds")
QUILLO_LOGGING_CATEGORY(lcShell, "quillo.shell")
QUILLO_LOGGING_CATEGORY(lcApp, "quillo.app")
QUILLO_LOGGING_CATEGORY(lcOverlay, "quillo.overlay")
QUILLO_LOGGING_CATEGORY(lcDelivery, "quillo.delivery")
QUILLO_LOGGING_CATEGORY(lcEditor, "quillo.editor")
QUILLO_LOGGING_CATEGORY(lcText, "quillo.text")
QUILLO_LOGGING_CATEGORY(lcRecording, "quillo.recording")
QUILLO_LOGGING_CATEGORY(lcHistory, "quillo.history")
QUILLO_LOGGING_CATEGORY(lcServices, "quillo.services")
QUILLO_LOGGING_CATEGORY(lcSettings, "quillo.settings")

} // namespace quillo
