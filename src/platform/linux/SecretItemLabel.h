// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace quillo::SecretItemLabel {

// Gives the keyring item that the keychain library stored for (service, account) a label a person can tell
// apart from the others in a keyring manager (the library names every item after the service alone). Asks the
// Secret Service on the session bus; done runs once it answered, whatever it said: a label is a courtesy, the
// secret is stored either way.
void apply(const QString &service, const QString &account, const QString &label, QObject *context,
           std::function<void()> done);

} // namespace quillo::SecretItemLabel
