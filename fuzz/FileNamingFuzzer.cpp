// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// File and folder names built from the user's pattern and from application names that any X client sets:
// a name is one path component of bounded length, and a capture never lands outside the export folder.
#include "FuzzSupport.h"

#include "capture/ExportFileNaming.h"
#include "capture/FilingDestination.h"
#include "core/CaptureResult.h"

#include <QDir>

using namespace quillo;

namespace {

void checkComponent(const QString &name, const char *what)
{
    fuzzing::check(!name.isEmpty(), what, QStringLiteral("empty"));
    fuzzing::check(!name.contains(u'/'), what, name);
    fuzzing::check(name != u"." && name != u"..", what, name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Flags, the pattern's length in bytes, the pattern, then the application name.
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const size_t patternBytes = std::min<size_t>(data[1], size - 2);
    const QString pattern = QString::fromUtf8(fuzzing::bytes(data + 2, patternBytes));
    const QString app = QString::fromUtf8(fuzzing::bytes(data + 2 + patternBytes, size - 2 - patternBytes));
    const std::optional<QString> appName = flags & 1 ? std::optional(app) : std::nullopt;
    const QDateTime date(QDate(2025, 3, 14), QTime(9, 5, 7));

    const QString folderName = applicationFolderName(appName);
    checkComponent(folderName, "application folder name");

    const QString fileName = makeFileName(NamingSettings{pattern, bool(flags & 2)}, date, appName, flags & 4,
                                          QStringLiteral("png"));
    checkComponent(fileName, "file name");
    fuzzing::check(fileName.endsWith(u".png"), "file name without its extension", fileName);
    fuzzing::check(fileName.toUtf8().size() <= maxFileNameBytes - numberingRoomBytes, "file name too long",
                   fileName);

    CaptureResult::Fields fields;
    fields.appName = appName;
    fields.windowTitle = pattern;
    fields.createdAt = date;
    const auto result =
        CaptureResult::create(QImage(1, 1, QImage::Format_RGB32), 1, CaptureResult::Kind::area, fields);
    const QString exportFolder = QStringLiteral("/export/shots");
    const FilingSettings noRules{{}, exportFolder, true, bool(flags & 8), QStringLiteral("/home/u")};
    const QString filed = filingDestination(*result, noRules);
    fuzzing::check(filed.startsWith(exportFolder + u'/') && filed == QDir::cleanPath(filed),
                   "a capture filed outside the export folder", filed);

    // A rule's folder is the user's own choice: it may go anywhere, but only to an absolute path.
    FilingRule rule;
    rule.field = FilingRule::Field::title;
    rule.contains = pattern.left(1);
    rule.folder = app;
    const FilingSettings withRule{
        {rule}, exportFolder, bool(flags & 16), bool(flags & 8), QStringLiteral("/home/u")};
    fuzzing::check(filingDestination(*result, withRule).startsWith(u'/'), "a relative capture folder");
    return 0;
}
