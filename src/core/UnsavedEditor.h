// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quillo {

// What the quit path needs of an open annotation editor.
class UnsavedEditor
{
public:
    virtual ~UnsavedEditor() = default;
    // Whether the document differs from its last saved state (false once its close was confirmed in a quit).
    virtual bool isDirty() const = 0;
    // Asks about this editor and then every later one with unsaved changes (Save, Don't Save, Cancel);
    // completion gets true when all were saved or discarded, false as soon as the user cancels.
    virtual void confirmBeforeQuit(std::function<void(bool)> completion) = 0;
};

} // namespace quillo
