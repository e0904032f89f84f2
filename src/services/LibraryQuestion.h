// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// Asks once whether every capture goes to the library; true for "Upload Every Screenshot". Tests answer
// it without a dialog.
class LibraryQuestion
{
public:
    virtual ~LibraryQuestion() = default;
    virtual bool ask() = 0;
};

// The modal question on screen.
class LibraryQuestionDialog final : public LibraryQuestion
{
public:
    bool ask() override;
};

} // namespace quillo
