// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QFuture>

#include <memory>

namespace quillo {

class CaptureResult;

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
    // Whether a provider is chosen and complete enough to upload to.
    virtual bool isConfigured() const = 0;
    // Uploads the file that stands for the capture and copies its link; true when a link came back. The
    // uploader reports progress and failures itself.
    virtual QFuture<bool> uploadCapture(std::shared_ptr<CaptureResult> result) = 0;

signals:
    void libraryIsCurrentProviderChanged();
};

} // namespace quillo
