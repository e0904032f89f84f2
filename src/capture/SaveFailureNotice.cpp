// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/SaveFailureNotice.h"

#include <QCoreApplication>
#include <QDir>

namespace quillo {

namespace {

} // namespace

// "~" only for the home folder itself or below it: /home/ann2 is not inside /home/ann.
QString SaveFailureNotice::shownFolder(const QString &folder, const QString &homePath)
{
    const QString clean = QDir::cleanPath(folder);
    const QString home = QDir::cleanPath(homePath);
    if (home.isEmpty() || home == QStringLiteral("/"))
        return clean;
    if (clean == home)
        return QStringLiteral("~");
    if (clean.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + clean.mid(home.size());
    return clean;
}

namespace {

// A toast has room for a few words: the common causes in short, since the error's own text repeats the
// whole file path; any other cause in the error's words.
std::optional<QString> reasonFor(const Error &error)
{
    switch (error.kind) {
    case Error::Kind::diskFull:
        return QCoreApplication::translate("quillo::SaveFailureNotice", "the disk is full");
    case Error::Kind::permissionDenied:
        return QCoreApplication::translate("quillo::SaveFailureNotice", "permission denied");
    case Error::Kind::notFound:
        return QCoreApplication::translate("quillo::SaveFailureNotice", "the folder does not exist");
    default:
        break;
    }
    if (error.userText.isEmpty())
        return std::nullopt;
    return error.userText;
}

} // namespace

SaveFailureNotice SaveFailureNotice::of(const Error &error, const QString &folder, const QString &homePath)
{
    SaveFailureNotice notice;
    notice.title = QCoreApplication::translate("quillo::SaveFailureNotice", "Could not save to %1")
                       .arg(shownFolder(folder, homePath));
    notice.detail = reasonFor(error);
    return notice;
}

QString SaveFailureNotice::text() const
{
    if (!detail)
        return title;
    //: A failed save: the title, then why.
    return QCoreApplication::translate("quillo::SaveFailureNotice", "%1: %2").arg(title, *detail);
}

} // namespace quillo
