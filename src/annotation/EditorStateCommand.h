// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EditorState.h"

#include <QUndoCommand>

namespace quillo {

class EditorDocument;

// One undo step of a document: the whole state before and after. Both share their pixels and
// annotation list with the document, so a step costs no image copy.
class EditorStateCommand : public QUndoCommand
{
public:
    EditorStateCommand(EditorDocument &document, const EditorState &before, const EditorState &after,
                       const QString &name);

    void undo() override;
    void redo() override;

private:
    EditorDocument &m_document;
    EditorState m_before;
    EditorState m_after;
};

} // namespace quillo
