// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace quillo {

class HToggle;
class SettingsText;

// The controls the provider groups of the Cloud page are made of.
namespace CloudFields {

inline constexpr int fieldWidth = 260;

// A single-line field showing value; edited runs on each change the user makes (not on the first show).
QLineEdit *textField(const QString &value, const QString &placeholder,
                     std::function<void(const QString &)> edited);
// A switch without a label of its own (the row names it); flipped runs when the user flips it.
HToggle *toggle(bool on, std::function<void(bool)> flipped);
// A caption under a row, hidden while it has no text.
SettingsText *note(QWidget *parent, bool warning);

} // namespace CloudFields

} // namespace quillo
