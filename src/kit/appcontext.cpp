// SPDX-License-Identifier: GPL-3.0-or-later
// The application context: shared values and requests handed to every window.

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

} // namespace fjk
