// SPDX-License-Identifier: GPL-3.0-or-later
// The readers the import chooses from.
#include "importreader.h"

#include "albumfolderreader.h"
#include "contactcsvreader.h"
#include "contactvcardreader.h"
#include "csvrecords.h"
#include "datacrowreader.h"
#include "gcstarreader.h"
#include "griffithreader.h"
#include "picturefolderreader.h"
#include "tellicoreader.h"

namespace fjk::Exchange {

// The vCard reader is checked before the CSV reader, which is last and serves as the fallback of
// importReaderFor().
const QList<const ImportReader *> &importReaders()
{
    // Function-local statics are built on the first call and live until the program ends, so the
    // pointers in the lists stay valid.
    static const ContactVcardReader vcard;
    static const ContactCsvReader csv;
    static const QList<const ImportReader *> list = {&vcard, &csv};
    return list;
}

const QList<const RecordReader *> &recordReaders()
{
    static const TellicoReader tellico;
    static const GcstarReader gcstar;
    static const DataCrowReader dataCrow;
    static const GriffithReader griffith;
    static const VcardRecordReader vcard;
    static const CsvRecordReader csv;
    // CSV last: it takes any file.
    static const QList<const RecordReader *> list = {&tellico, &gcstar, &dataCrow, &griffith, &vcard, &csv};
    return list;
}

const QList<const FolderReader *> &folderReaders()
{
    static const AlbumFolderReader album;
    static const PictureFolderReader pictures;
    static const QList<const FolderReader *> list = {&album, &pictures};
    return list;
}

const ImportReader &importReaderFor(const QString &path, const QByteArray &bytes)
{
    for (const ImportReader *reader : importReaders())
        if (reader->recognizes(path, bytes))
            return *reader;
    // When no reader recognizes the file, the last one, CSV, is returned, so there is always a
    // reader.
    return *importReaders().last();
}

} // namespace fjk::Exchange
