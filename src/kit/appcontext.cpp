#include "appcontext.h"

#include "database.h"

namespace fjk {

AppContext::AppContext(Database &db, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_db(db), m_dialogs(&dialogs)
{
}

AppContext::~AppContext() = default;

bool AppContext::databaseOpen() const
{
    return m_db.isOpen();
}

void AppContext::setLookupCategory(const QString &category)
{
    lookup.Category = category;
    Q_EMIT lookupCategoryChanged();
}

QString editorName(Collection c)
{
    static const char *const names[] = {"TDATA", "VDATA", "MDATA", "PSDATA", "BDATA", "EDATA"};
    return QString::fromLatin1(names[static_cast<int>(c)]);
}

QString searchName(Collection c)
{
    static const char *const names[] = {"TSØG", "VSØG", "MSØG", "PSSØG", "BSØG", "ESØG"};
    return QString::fromUtf8(names[static_cast<int>(c)]);
}

} // namespace fjk
