#include "chart/tools_form.h"

namespace kvt {

TToolsForm::TToolsForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool) {
    setWindowTitle(QStringLiteral("כלי עזר לניתוח הגרף"));
}

}  // namespace kvt
