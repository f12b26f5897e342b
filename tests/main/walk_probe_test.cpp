/*
 * Prints the command names of four windows, along with the object names and captions of their
 * transparent buttons and click labels. The one test opens a chart and the comparison through the
 * main form, builds the palette and the real-time form directly, and hands each to Dump. Its
 * single assertion is that a subwindow opened; the rest is output to read.
 */
#include "tests/main/walk_fixture.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <iostream>
#include "chart/graph_form.h"
#include "chart/technical_tools_form.h"
#include "comparison/comperator_form.h"
#include "portfolio/real_time_form.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/click_label.h"
namespace kvt::test {
namespace {
class Probe : public WalkFixture {};
void Dump(const char* t, QWidget& w) {
  std::cout << "=== " << t << "\n";
  for (auto& n : WindowCommandNames(w)) std::cout << n << "\n";
  std::cout << "--- transparent\n";
  for (auto* q : w.findChildren<QWidget*>()) if (auto* b = dynamic_cast<TTransparentButton*>(q)) std::cout << b->objectName().toStdString() << " [" << b->Caption().toStdString() << "]\n";
  std::cout << "--- clicklabels\n";
  for (auto* q : w.findChildren<QWidget*>()) if (auto* b = dynamic_cast<ClickLabel*>(q)) std::cout << b->objectName().toStdString() << " [" << b->text().toStdString() << "]\n";
}
TEST_P(Probe, List) {
  form->OpenChart(1334, 0, 0);
  // Up to 50 rounds alternate waiting for downloads with handling events, and end as soon as a
  // subwindow exists.
  for (int i = 0; i < 50 && form->mdiArea()->subWindowList().isEmpty(); ++i) { DownThrd::WaitIdle(30000); QApplication::processEvents(); }
  auto kids = form->mdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_FALSE(kids.isEmpty());
  Dump("chart", *kids.back()->widget());
  TTechnicalToolsForm pal(form.get());
  Dump("palette", pal);
  form->M_More_RelativeClick();
  for (auto* c : form->mdiArea()->subWindowList()) if (auto* w = dynamic_cast<TComperatorForm*>(c->widget())) Dump("comparison", *w);
  TRealTimeForm rt(form.get());
  Dump("realtime", rt);
}
INSTANTIATE_TEST_SUITE_P(Languages, Probe, testing::Values('H'), LanguageName);
}
}
