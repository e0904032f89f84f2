// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace quillo {

class CaptureResult;
class UnsavedEditor;

// The annotation editor and the video editor.
class EditorService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    virtual void openEditor(std::shared_ptr<CaptureResult> result) = 0;
    // The open annotation editors in their list order.
    virtual QList<UnsavedEditor *> openEditors() const = 0;
    // An unshown video editor for movieFile (the shell shows, registers and tracks it); null when there is
    // none.
    virtual QWidget *makeVideoEditor(const QString &movieFile) = 0;
};

} // namespace quillo
