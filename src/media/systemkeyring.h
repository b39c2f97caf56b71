// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the desktop's secret service.

#pragma once

#include "keyring.h"

namespace fjk {

// The desktop's secret service through QtKeychain, under the service name
// "Fjordkisten". The insecure fallback (a password in a plain file) is off:
// without a keyring nothing is stored and the caller is told so.
class SystemKeyring final : public Keyring
{
public:
    void readPassword(const QString &key, QObject *receiver, ReadDone done) override;
    KeyringProblem writePassword(const QString &key, const QString &password) override;
};

} // namespace fjk
