// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts from a CSV file as Danish spreadsheets (and our export) write it:
// a header row of the contact window's captions, ";" between fields.
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class ContactCsvReader final : public ImportReader
{
public:
    [[nodiscard]] QString table() const override;
    // Any file: this is the reader of last resort.
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    // Columns are matched by caption, regardless of case; "Fornavn" must be
    // one of them. A cell an export guarded against formulas loses that
    // apostrophe. Dates are checked here ("dd-mm-yyyy" or ISO).
    [[nodiscard]] ContactImport read(const QByteArray &bytes, const QString &file,
                                     const Progress &progress = {}) const override;
};

} // namespace fjk::Exchange
