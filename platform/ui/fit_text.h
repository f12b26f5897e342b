#pragma once
// A label that shows its whole text however narrow it is made. While the text fits
// on one line in the label's own font the label paints as ever; otherwise the text
// is drawn wrapped, in the largest size from the label's font size down to a
// smallest size at which the wrapped text fits. The label's font stays as the
// window set it; the size drawn wrapped is kept in the label's property
// kFittedPointSize (0 while the label paints itself).
// The label is fitted again when it is resized or its font changes; the caller
// fits it again after it changed the text.
class QLabel;

namespace kvt {

inline constexpr const char* kFittedPointSize = "FittedPointSize";

void FitTextInside(QLabel* label, int smallestPointSize = 7);

}  // namespace kvt
