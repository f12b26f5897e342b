#include "chart/technical_tools_form.h"

namespace kvt {

TTechnicalToolsForm::TTechnicalToolsForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool) {
    setWindowTitle(QStringLiteral("חלונית כלים טכניים"));
}

// The palette's boxes, lists and clear button come with the palette itself; until
// then the menu items reach nothing.
void TTechnicalToolsForm::ToggleBox(Box) {}
void TTechnicalToolsForm::PickToolsComboBox1(int) {}
void TTechnicalToolsForm::PickToolsComboBox2(const std::string&) {}
void TTechnicalToolsForm::CleanButClick() {}

}  // namespace kvt
