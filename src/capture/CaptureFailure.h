// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace quillo {

// Why a capture produced no image: one of the capturer's own errors, or the platform's, passed up
// with the platform's own text. The description is what the capture-failure log line shows.
struct CaptureFailure
{
    enum class Error { noDisplay, noWindow, permission };

    std::optional<Error> error; // none for the platform's own failures
    QString description;

    static QString message(Error error);
    static CaptureFailure of(Error error) { return {error, message(error)}; }
    static CaptureFailure platform(const QString &description) { return {std::nullopt, description}; }
};

} // namespace quillo
