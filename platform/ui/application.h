#pragma once
// The application bootstrap shared by the workstation, the installer and tests.
#include <QApplication>
#include <memory>

namespace kvt {

// Creates the QApplication and configures it (ConfigureApplication).
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, const char* title);

// The product's name, the font that stands for "Arial" (Liberation Sans: the same
// metrics, and Hebrew), the program's icon on every window and the style that
// shows every text through DisplayText (display_text.h), and the wheel's rule over
// closed combo boxes (closed_box_wheel.h). No display name
// is set: the platform would append it to every window caption, and the
// captions are the windows' own texts.
void ConfigureApplication(const char* title);

// Ends the program once its main window's close has been accepted, whatever else
// is on screen: every other top-level window is closed (its own close handler runs,
// so a worker it drives is told to stop), one that only hides or refuses is hidden,
// and the event loop is left. Called from the main window's close handler; outside
// the event loop only the windows close.
void QuitWithMainWindow(QWidget* mainWindow);

// The program's own icon: a chart line over bars, drawn here so that no picture
// file is needed.
QIcon ProgramIcon();

// Qt's own texts (the buttons of message boxes, the file dialogs) in Hebrew while
// the program runs in Hebrew, in English otherwise. False when Hebrew was asked
// for and Qt's Hebrew translations are not installed.
bool LoadQtTranslations(bool hebrew);

}  // namespace kvt
