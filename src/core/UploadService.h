// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

namespace quillo {

// Uploads and the online library.
class UploadService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // The one-time question whether captures go to the library.
    virtual void askLibraryUploadOnce() = 0;
    virtual bool libraryIsCurrentProvider() const = 0;
    virtual void openLibrary() = 0;

signals:
    void libraryIsCurrentProviderChanged();
};

} // namespace quillo
