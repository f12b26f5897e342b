#pragma once
// The row titles of a list grid (the security names in its fixed column, each
// followed by its record's number, "Name |13"): a name longer than the column is
// shown cut at its end with an ellipsis, never at its start, and keeps its number
// whole ("Na… |13"); the whole title shows as its tooltip.
#include <QString>

class QFontMetrics;
class QTableView;

namespace kvt {

// text as a title width pixels wide shows it: whole when it fits, else its start
// followed by an ellipsis and, for a title that ends in " |" and a number, that
// number; only the ellipsis where the number itself does not fit.
QString EndElidedTitle(const QString& text, const QFontMetrics& metrics, int width);

// Makes the grid's row titles elide at their end and show the whole title as
// their tooltip.
void ElideRowTitlesAtEnd(QTableView* grid);

}  // namespace kvt
