// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMetaType>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace quillo {

// A failure as it crosses a module boundary. kind is for callers that react differently (a full disk, a
// missing file); userText is what a toast, a message or a dialog shows (translated; empty when the failure
// needs no words, as a cancel); detail is for the log line (never translated, never a secret).
//
// Build one with translated() so that both texts come from one source string:
//     return Error::translated(Error::Kind::notFound, "quillo::History", "“%1” is gone.", name);
// and log error.detail, show error.userText.
struct Error
{
    enum class Kind {
        failed,           // anything not listed below
        notFound,         // a file, folder or item that is not there (ENOENT, ENOTDIR)
        permissionDenied, // refused by the system, or by us because the place is not safe (a link, not ours)
        diskFull,         // no space, a quota or a file-size limit (ENOSPC, EDQUOT, EFBIG)
        unreadable,       // data that is there but cannot be understood (not an image, bad JSON, too large)
        invalid,          // a request that cannot be carried out as asked (a bad name, not a folder)
        unavailable,      // a service, codec or device this system does not provide (now)
        cancelled,        // stopped before it finished; the user needs no message
    };

    Kind kind = Kind::failed;
    QString userText;
    QString detail;

    // userText is QCoreApplication::translate(context, sourceText), detail the source text itself, both
    // filled with the same arguments (QString::arg order), so the log reads the same in every language.
    // Mark sourceText with QT_TRANSLATE_NOOP(context, ...) where it should reach the translators.
    template <typename... Args>
    static Error translated(Kind kind, const char *context, const char *sourceText, const Args &...args)
    {
        return {kind, filled(QCoreApplication::translate(context, sourceText), args...),
                filled(QString::fromUtf8(sourceText), args...)};
    }

    // Text that comes translated already, or that is the same for the user and the log (another
    // program's or Qt's own message).
    static Error untranslated(Kind kind, const QString &text) { return {kind, text, text}; }

    // An exception or other fault nobody handled (logged here, with what it said).
    static Error unexpected(const char *what);
    // Work that was stopped, or whose answer never came; no words for the user.
    static Error cancelled();

    // The kind an errno value stands for.
    static Kind kindOfErrno(int code);

    bool operator==(const Error &other) const = default;

private:
    template <typename... Args> static QString filled(const QString &text, const Args &...args)
    {
        if constexpr (sizeof...(args) == 0)
            return text;
        else
            return text.arg(args...);
    }
};

// A value or the Error that prevented it: a small stand-in for std::expected (C++23). Test it like an
// optional (if (result), *result, result->member); error() is only valid when it holds no value.
// Work on the thread pool answers one through runOnWorker (core/AsyncTask.h), exceptions included.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    const T &operator*() const & { return std::get<0>(m_state); }
    T &operator*() & { return std::get<0>(m_state); }
    T &&operator*() && { return std::get<0>(std::move(m_state)); }
    const T *operator->() const { return &std::get<0>(m_state); }
    T *operator->() { return &std::get<0>(m_state); }

    const Error &error() const { return std::get<1>(m_state); }

    T valueOr(T fallback) const { return hasValue() ? **this : std::move(fallback); }
    // The value as an optional, dropping the reason (for callers that only need whether).
    std::optional<T> toOptional() const { return hasValue() ? std::optional<T>(**this) : std::nullopt; }

private:
    std::variant<T, Error> m_state;
};

// Success without a value, or the Error.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool hasValue() const { return !m_error; }
    explicit operator bool() const { return hasValue(); }
    const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

} // namespace quillo

Q_DECLARE_METATYPE(quillo::Error)
