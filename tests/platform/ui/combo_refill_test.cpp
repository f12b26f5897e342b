// A box filled anew from changed data shows what it showed: the entry it showed
// where the new list holds it (at its new place), else no entry; an editable box
// keeps its text; none of the box's signals fires.
#include "platform/ui/combo_refill.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QStringList>
#include <QStringListModel>

namespace kvt {
namespace {

TEST(ComboRefill, KeepsWhatTheBoxShows) {
    struct Case {
        const char* what;
        bool editable;
        int chosen;         // the entry shown before, -1 none
        const char* typed;  // the editable box's text over no entry
        QStringList items;
        int expectedIndex;
        const char* expectedText;
    } cases[] = {
        {"an entry the new list holds, moved", false, 1, nullptr, {"A", "AA", "B", "C"}, 2, "B"},
        {"an entry the new list lacks", false, 1, nullptr, {"A", "C"}, -1, ""},
        {"no entry", false, -1, nullptr, {"A", "B", "C", "D"}, -1, ""},
        {"an editable box's entry, moved", true, 2, nullptr, {"0", "A", "B", "C"}, 3, "C"},
        {"an editable box's entry the list lacks", true, 2, nullptr, {"A"}, -1, "C"},
        {"an editable box's typed text", true, -1, "Leu", {"Leumi", "Teva"}, -1, "Leu"},
        {"an editable box's caption", true, -1, "SYMBOL", {}, -1, "SYMBOL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QComboBox box;
        box.setEditable(c.editable);
        box.addItems({"A", "B", "C"});
        box.setCurrentIndex(c.chosen);
        if (c.typed) box.setEditText(QString::fromUtf8(c.typed));
        QSignalSpy index(&box, &QComboBox::currentIndexChanged);
        QSignalSpy text(&box, &QComboBox::editTextChanged);
        RefillComboKeepingShown(&box, c.items);
        EXPECT_EQ(box.count(), c.items.size());
        EXPECT_EQ(box.currentIndex(), c.expectedIndex);
        EXPECT_EQ(box.currentText(), QString::fromUtf8(c.expectedText));
        EXPECT_EQ(index.count(), 0);
        EXPECT_EQ(text.count(), 0);
        // A second refill goes into the same list model.
        QAbstractItemModel* model = box.model();
        EXPECT_NE(qobject_cast<QStringListModel*>(model), nullptr);
        RefillComboKeepingShown(&box, c.items + QStringList{"Z"});
        EXPECT_EQ(box.model(), model);
        EXPECT_EQ(box.currentText(), QString::fromUtf8(c.expectedText));
    }
}

}  // namespace
}  // namespace kvt
