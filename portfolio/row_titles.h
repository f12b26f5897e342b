#pragma once
// The row titles of a list grid (the security names in its fixed column): a name
// longer than the column is shown cut at its end with an ellipsis, never at its
// start, and the whole name shows as the title's tooltip.
#include <QString>

class QFontMetrics;
class QTableView;

namespace kvt {

// text as a title width pixels wide shows it: whole when it fits, else its start
// followed by an ellipsis.
QString EndElidedTitle(const QString& text, const QFontMetrics& metrics, int width);

// Makes the grid's row titles elide at their end and show the whole title as
// their tooltip.
void ElideRowTitlesAtEnd(QTableView* grid);

}  // namespace kvt
