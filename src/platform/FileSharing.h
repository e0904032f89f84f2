// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// Handing a file to the desktop: other applications, the file manager, the mail client. Each answers
// whether the request could be handed over (not whether the user finished with it). path is absolute.
class FileSharing
{
public:
    virtual ~FileSharing() = default;

    // Opens the file in an application of the desktop's choosing.
    virtual bool openWith(const QString &path) = 0;
    // Shows the file selected in the file manager.
    virtual bool showInFiles(const QString &path) = 0;
    // A new message in the mail client with the file attached.
    virtual bool email(const QString &path) = 0;
};

} // namespace quillo
