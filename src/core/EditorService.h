// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QList>

#include <memory>

namespace quillo {

class CaptureResult;
class UnsavedEditor;

// The annotation editor.
class EditorService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    virtual void openEditor(std::shared_ptr<CaptureResult> result) = 0;
    // The open annotation editors in their list order.
    virtual QList<UnsavedEditor *> openEditors() const = 0;
};

} // namespace quillo
