// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid's state, shared by its files (datagrid.cpp, datagridcolumns.cpp).
// Not for use outside the grid.
#pragma once

#include "appcontext.h"
#include "captionheader.h"
#include "datagrid.h"
#include "gridmodel.h"
#include "widgethelpers.h"

#include <QHash>
#include <QPointer>

namespace fjk {

struct DataGrid::Impl
{
    explicit Impl(AppContext &c) : ctx(c) {}

    AppContext &ctx;
    QPointer<GridModel> model;
    CaptionHeader *header = nullptr;
    QHash<int, KeyFilter> keyFilters;
    bool restoring = false;
    bool reporting = false;
    bool refusalShown = false; // the pending row's refusal has been said
    bool fit = false;
    bool fitting = false;
    bool sizedByHand = false;
    QString columnAfterWrite;
    QHash<int, int> contentWidths; // column -> pixels its contents need, when sized to them
    QMetaObject::Connection resetConnection;
    QMetaObject::Connection visibilityConnection;
    QMetaObject::Connection dataConnection;
    QMetaObject::Connection readFailedConnection;
};

} // namespace fjk
