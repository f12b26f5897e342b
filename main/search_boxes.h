#pragma once
// The contents of the main window's symbol box and name box, taken from the
// securities master table in load order.
#include <QStringList>

namespace kvt {

class MasterTables;

struct SearchBoxLists {
    QStringList symbols;  // index, currency and commodity symbols, shares abroad and the US list
    QStringList names;    // Tel Aviv shares, bonds, funds and the main index kinds
};

SearchBoxLists BuildSearchBoxLists(const MasterTables& tables);

}  // namespace kvt
