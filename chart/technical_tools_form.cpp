#include "chart/technical_tools_form.h"

namespace kvt {

TTechnicalToolsForm::TTechnicalToolsForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool) {
    setWindowTitle(QStringLiteral("חלונית כלים טכניים"));
}

}  // namespace kvt
