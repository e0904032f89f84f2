// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileSharing.h"

#include <QStringList>

namespace quillo::test {

// Notes each file it is handed ("open PATH", "show PATH", "email PATH"); with accepts off it answers as a
// desktop with no program for the file does.
class FakeFileSharing final : public FileSharing
{
public:
    bool openWith(const QString &path) override { return note(QStringLiteral("open"), path); }
    bool showInFiles(const QString &path) override { return note(QStringLiteral("show"), path); }
    bool email(const QString &path) override { return note(QStringLiteral("email"), path); }

    QStringList requests;
    bool accepts = true;

private:
    bool note(const QString &what, const QString &path)
    {
        requests << what + QLatin1Char(' ') + path;
        return accepts;
    }
};

} // namespace quillo::test
