#pragma once
// The application bootstrap shared by the workstation, the installer and tests.
#include <QApplication>
#include <memory>

namespace kvt {

// Creates the QApplication with the product's names and the "Arial" of the
// original (Liberation Sans: the same metrics, and Hebrew).
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, const char* title);

}  // namespace kvt
