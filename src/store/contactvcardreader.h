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
    // birthday with a year, and a photo's link (a photo held in the card is
    // left out).
    [[nodiscard]] ContactImport read(const QByteArray &bytes, const QString &file,
                                     const Progress &progress = {}) const override;
};

// The same cards as records for the import of any collection: contacts
// whatever collection was chosen.
class VcardRecordReader final : public RecordReader
{
public:
    [[nodiscard]] QString format() const override;
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    [[nodiscard]] CollectionImport read(const QByteArray &bytes, const QString &file,
                                        std::optional<Collection> collection,
                                        const Progress &progress = {}) const override;
};

// The most cards a file may hold: beyond it the file is refused rather than
// filling the memory.
inline constexpr int VcardCardLimit = 500000;

} // namespace fjk::Exchange
