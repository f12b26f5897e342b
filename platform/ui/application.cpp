#include "platform/ui/application.h"

#include <QFont>


namespace kvt {

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, const char* title) {
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
    // "Arial" of the original is Liberation Sans here: the same metrics, and Hebrew.
    QFont font("Liberation Sans", 9);
    QApplication::setFont(font);
    return app;
}

}  // namespace kvt
