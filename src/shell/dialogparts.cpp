// SPDX-License-Identifier: GPL-3.0-or-later
// Small parts the backup, export and import windows are built of.
#include "dialogparts.h"

#include "appcontext.h"
#include "dberror.h"
#include "dialogs.h"
#include "errorpolicy.h"

#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace fjk {

QPushButton *dialogButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Return presses only the button a window names as its default.
    b->setAutoDefault(false);
    return b;
}

void addLabelledRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    field->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(label, field);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void tellExchangeFailure(AppContext &ctx, const DbError &e)
{
    restorePointer();
    ctx.dialogs().message(e.description(), e.number() == ErrorNo::FileDialogCancelled ? Dialogs::Icon::Information
                                                                                        : Dialogs::Icon::Critical);
}

} // namespace fjk
