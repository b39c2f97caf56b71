// SPDX-License-Identifier: GPL-3.0-or-later
// The readers the import chooses from.
#include "importreader.h"

#include "contactcsvreader.h"
#include "contactvcardreader.h"
#include "csvrecords.h"

namespace fjk::Exchange {

const QList<const ImportReader *> &importReaders()
{
    static const ContactVcardReader vcard;
    static const ContactCsvReader csv;
    static const QList<const ImportReader *> list = {&vcard, &csv};
    return list;
}

const QList<const RecordReader *> &recordReaders()
{
    static const VcardRecordReader vcard;
    static const CsvRecordReader csv;
    // CSV last: it takes any file.
    static const QList<const RecordReader *> list = {&vcard, &csv};
    return list;
}

const QList<const FolderReader *> &folderReaders()
{
    static const QList<const FolderReader *> list = {};
    return list;
}

const ImportReader &importReaderFor(const QString &path, const QByteArray &bytes)
{
    for (const ImportReader *reader : importReaders())
        if (reader->recognizes(path, bytes))
            return *reader;
    return *importReaders().last();
}

} // namespace fjk::Exchange
