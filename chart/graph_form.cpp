#include "chart/graph_form.h"

#include "engine/stock_graph.h"

namespace kvt {

TGraphForm::TGraphForm(QWidget* parent) : QWidget(parent) {}

TGraphForm::~TGraphForm() = default;

void TGraphForm::LoadGraph(const SecurityRecord& security, int) { Security = security; }

}  // namespace kvt
