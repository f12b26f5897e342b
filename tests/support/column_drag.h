#pragma once
// A column's edge in a grid's title row as the user takes it with the mouse: dragged
// to a width, or double clicked. A program that includes it links Qt6::Test.
#include <QApplication>
#include <QHeaderView>
#include <QPoint>
#include <QtTest/QTest>

#include "platform/ui/string_grid.h"

namespace kvt::test {

// The point of the title row on the edge past the end of a body column (the left
// edge in a right-to-left grid), in the coordinates of the title row's viewport.
inline QPoint ColumnEdge(const StringGrid& g, int col) {
    const QHeaderView* titles = g.horizontalHeader();
    const int section = col - g.FixedCols();
    const int start = titles->sectionViewportPosition(section);
    return {titles->isRightToLeft() ? start : start + titles->sectionSize(section) - 1, titles->height() / 2};
}

// Drags the edge of a body column with the mouse until the column is width wide as
// the title row follows the mouse, letting the view lay itself out on the way.
inline void DragColumnEdge(StringGrid& g, int col, int width) {
    const QHeaderView* titles = g.horizontalHeader();
    QWidget* at = titles->viewport();
    const QPoint edge = ColumnEdge(g, col);
    const int size = titles->sectionSize(col - g.FixedCols());
    const int step = titles->isRightToLeft() ? size - width : width - size;
    QTest::mousePress(at, Qt::LeftButton, Qt::NoModifier, edge);
    for (int part = 1; part <= 4; ++part) {
        QTest::mouseMove(at, edge + QPoint(step * part / 4, 0));
        QApplication::processEvents();
    }
    QTest::mouseRelease(at, Qt::LeftButton, Qt::NoModifier, edge + QPoint(step, 0));
    QApplication::processEvents();
}

// A double click on the edge past the end of a body column.
inline void DoubleClickColumnEdge(StringGrid& g, int col) {
    QTest::mouseDClick(g.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, ColumnEdge(g, col));
    QApplication::processEvents();
}

}  // namespace kvt::test
