// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/HandOverMessage.h"

namespace quillo {

namespace {

// The length of the valid UTF-8 sequence at the start of text (no overlong forms, no surrogates, nothing
// above U+10FFFF); 0 when it is not one.
std::size_t utf8Sequence(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the second byte's range
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

// A JSON string as Qt's compact writer spells it: quote, backslash and control characters escaped
// (\b \f \n \r \t, else \u00xx in lower case), everything else as UTF-8.
void appendString(std::string &out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const std::size_t length = utf8Sequence(text);
        if (length == 0) {
            out += "\xef\xbf\xbd";
            text.remove_prefix(1);
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text.front());
        if (length > 1 || (c >= 0x20 && c != '"' && c != '\\')) {
            out += text.substr(0, length);
        } else {
            out += '\\';
            switch (c) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '\b':
                out += 'b';
                break;
            case '\f':
                out += 'f';
                break;
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            default:
                out += "u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            }
        }
        text.remove_prefix(length);
    }
    out += '"';
}

} // namespace

std::string HandOverMessage::files(const std::vector<std::string> &paths)
{
    std::string message = "{\"open\":[";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            message += ',';
        appendString(message, paths[i]);
    }
    return message + "]}\n";
}

std::string HandOverMessage::command(std::string_view word, std::string_view token)
{
    std::string message = "{\"capture\":";
    appendString(message, word);
    if (!token.empty()) {
        message += ",\"token\":";
        appendString(message, token);
    }
    return message + "}\n";
}

} // namespace quillo
