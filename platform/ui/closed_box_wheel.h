#pragma once
// The mouse wheel over a closed combo box.
//
// Qt steps a closed box to its next or former entry at each notch of the wheel and
// tells the step as a choice (`activated`, a new current text): a box whose choice
// opens a chart, loads a list, adds a row or starts a download would act at a
// notch the trader meant for the page under the pointer. One rule holds for every
// box of the program: the wheel over a closed box acts on nothing and goes on to
// what holds the box, so that a page or a scroll area under it still scrolls, and
// it does not take the keyboard there. A box's dropped list still scrolls by the
// wheel.
namespace kvt {

// Installs the rule for the whole application (once; again does nothing). Needs
// the QApplication.
void InstallClosedBoxWheelRule();

}  // namespace kvt
