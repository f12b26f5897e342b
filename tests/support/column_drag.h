#pragma once
// A column's edge in a grid's title row as the user takes it with the mouse: dragged
// to a width, or by so many pixels, or double clicked. A program that includes it
// links Qt6::Test.
#include <QApplication>
#include <QHeaderView>
#include <QPoint>
#include <QtTest/QTest>

#include "platform/ui/string_grid.h"

namespace kvt::test {

// The point of the title row on the edge past the end of a body column in reading
// order (its left edge in a grid read from the right), in the coordinates of the
// title row's viewport.
inline QPoint ColumnEdge(const StringGrid& g, int col) {
    const QHeaderView* titles = g.horizontalHeader();
    const int section = col - g.FixedCols();
    const int start = titles->sectionViewportPosition(section);
    return {g.ColumnsReadFromRight() ? start : start + titles->sectionSize(section) - 1, titles->height() / 2};
}

// Presses the mouse at a point of the title row, moves it by dx pixels in four steps,
// letting the view lay itself out on the way, and lets go.
inline void DragTitlesBy(StringGrid& g, QPoint from, int dx) {
    QWidget* at = g.horizontalHeader()->viewport();
    QTest::mousePress(at, Qt::LeftButton, Qt::NoModifier, from);
    for (int part = 1; part <= 4; ++part) {
        QTest::mouseMove(at, from + QPoint(dx * part / 4, 0));
        QApplication::processEvents();
    }
    QTest::mouseRelease(at, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    QApplication::processEvents();
}

// Drags the edge of a body column with the mouse until the column is width wide as
// the title row follows the mouse.
inline void DragColumnEdge(StringGrid& g, int col, int width) {
    const int size = g.horizontalHeader()->sectionSize(col - g.FixedCols());
    DragTitlesBy(g, ColumnEdge(g, col), g.ColumnsReadFromRight() ? size - width : width - size);
}

// A double click on the edge past the end of a body column.
inline void DoubleClickColumnEdge(StringGrid& g, int col) {
    QTest::mouseDClick(g.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, ColumnEdge(g, col));
    QApplication::processEvents();
}

}  // namespace kvt::test
