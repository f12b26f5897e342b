#pragma once
// The small control makers the portfolio window's pages share.
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace kvt {

class TTransparentButton;

// A framed text button whose click runs through the handler wrapper (width 0: fitted
// to the caption).
TTransparentButton* TextButton(QWidget* parent, const char* name, const char* caption, std::function<void()> onClick,
                               int width = 0);
QLabel* Label(QWidget* parent, const char* name, const QString& text = {});

}  // namespace kvt
