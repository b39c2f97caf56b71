// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts from vCards (2.1, 3.0 and 4.0) as address books write them: which
// property fills which field of a contact.
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class ContactVcardReader final : public ImportReader
{
public:
    [[nodiscard]] QString table() const override;
    // A ".vcf" or ".vcard" file, or one that starts with BEGIN:VCARD.
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    // Names (N, or FN alone), the first home address (or the work address
    // when there is none), the phones by kind, e-mail, home page, note and a
    // birthday with a year.
    [[nodiscard]] ContactImport read(const QByteArray &bytes, const QString &file,
                                     const Progress &progress = {}) const override;
};

} // namespace fjk::Exchange
