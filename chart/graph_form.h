#pragma once
// The chart window: one MDI child of the main window per opened chart. It turns a
// security record into a built chart series object and paints it with every
// enabled indicator, overlay and stored drawing tool.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "database/master_table.h"

namespace kvt {

class TStockGraph;

class TGraphForm : public QWidget {
public:
    explicit TGraphForm(QWidget* parent = nullptr);
    ~TGraphForm() override;

    // Builds the chart of the security (Mode 1: a new window opened by the hub).
    void LoadGraph(const SecurityRecord& Security, int Mode);

    SecurityRecord Security{};
    std::unique_ptr<TStockGraph> Graph;
};

}  // namespace kvt
