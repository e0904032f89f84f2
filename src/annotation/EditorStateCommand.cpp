// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/EditorStateCommand.h"

#include "annotation/EditorDocument.h"

namespace quillo {

EditorStateCommand::EditorStateCommand(EditorDocument &document, const EditorState &before,
                                       const EditorState &after, const QString &name)
    : QUndoCommand(name), m_document(document), m_before(before), m_after(after)
{
}

void EditorStateCommand::undo()
{
    m_document.applyCommitted(m_before);
}

void EditorStateCommand::redo()
{
    m_document.applyCommitted(m_after);
}

} // namespace quillo
