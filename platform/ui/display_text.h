#pragma once
// How a stored text is shown on screen. The program's Hebrew texts are kept, logged
// and sent exactly as written; many were written for a left-to-right display, with
// the punctuation that ends the sentence put first (":בחר תיק לצפייה",
// "? לאן ברצונך להעתיק", " !!לאחר ..."). Shown right to left, such a mark would
// stand at the sentence's start, so the shown text carries it at its end, in the
// order a right-to-left reader meets it. Paths and other left-to-right runs inside
// a Hebrew text are shown as isolated left-to-right runs, so that a path keeps its
// leading "/" in front.
//
// Every text the program's widgets paint passes through here: labels, captions,
// buttons, check boxes, group, tab and grid titles and the cells of grids and
// lists through the application's style (InstallDisplayStyle), the program's flat
// buttons through their painter, message boxes through the dialogs service. A
// Hebrew text is painted right to left in either language of the program.
#include <QString>
#include <string>

class QStyle;

namespace kvt {

// True when the text holds a Hebrew letter.
bool HasHebrew(const QString& text);

// The text as it is shown. Texts without a Hebrew letter come back unchanged, and
// so do texts already written for a right-to-left display; applying it twice
// gives what applying it once gave.
QString DisplayText(const QString& text);
std::string DisplayText(const std::string& text);

// The text wrapped as one isolated left-to-right run (a path or a name inside a
// Hebrew line), or as one isolated right-to-left run.
QString IsolateLeftToRight(const QString& text);
std::string IsolateLeftToRight(const std::string& text);
QString IsolateRightToLeft(const QString& text);
// A text of its own (an error from a lower layer, a name) set inside a line of the
// program: isolated in its own direction, right to left when it holds a Hebrew
// letter (its left-to-right runs isolated inside, as DisplayText gives it), else
// left to right, so that its paths and marks keep their order in a line of either
// direction.
std::string IsolateRun(const std::string& text);

// What a widget paints for a stored text: a Hebrew text as DisplayText gives it,
// isolated right to left so that it reads right to left in a line of either
// direction; a left-to-right text with a mark of no direction at either end
// ("Macd Histog.") isolated left to right, so that it reads as written in a line
// of either direction; any other text as it is.
QString PaintedText(const QString& text);

// The tip that shows a stored text as it is: the text itself, or, where a tip would
// take it for markup (a server's text beginning "<img width=2000 ..."), the text
// escaped, so that its characters show and no markup lays the tip out.
QString PlainToolTip(const QString& text);

// The text an item of a list, tree or grid shows under `style`: what the display
// style paints for it (PaintedText of a Hebrew text), else the text as it is.
QString ItemTextShown(const QStyle* style, const QString& text);

// The application's style with every painted item text shown through DisplayText,
// Hebrew texts right to left: the platform's style, or base when given. A scroll bar
// that holds the keyboard focus is framed in the highlight colour.
QStyle* MakeDisplayStyle(QStyle* base = nullptr);
// Makes it the application's style.
void InstallDisplayStyle();

}  // namespace kvt
