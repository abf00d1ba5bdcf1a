// The report list and the dialogs of the system's own: sorting, single selection, double
// clicks reaching the parent, and modal dialogs answered by a person (real events) or by a
// script.
#include <gtest/gtest.h>

#include <QTimer>
#include <QTreeWidget>

#include "test_support.h"
#include "ui/dialog.h"
#include "ui/dialogs.h"
#include "ui/list_view.h"

namespace {

using namespace ui;

// Drives a report ListView and a modal Dialog subclass. ListHolder records every notification code
// its child sends, so a real double click can be checked for NM_DBLCLK. PickDialog builds a
// two-item list with OK and Cancel in OnInitDialog and refuses OK, through the injected message
// service, while nothing is selected. Its Script* overrides let ScriptedDialogService list, select
// and double-click items by text. The same dialog then runs under QtDialogService, where timers
// click, press keys or close it. A Watchdog ends the dialog with -1 after 5 seconds if a test
// fails to end it.
class ListHolder : public Window {
 public:
  std::vector<int> codes;

 protected:
  bool OnNotify(const NotifyHeader& header, std::intptr_t*) override {
    codes.push_back(header.code);
    return true;
  }
};

TEST(ListView, SortedSingleSelectionAndDoubleClickNotice) {
  ListHolder holder;
  ui::testing::ShowActive(holder, 300, 200);
  ListView list;
  ASSERT_TRUE(list.Create(&holder, Rect(0, 0, 280, 180), 201,
                          WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SORTASCENDING));
  EXPECT_EQ(list.InsertColumn(0, "Template", LVCFMT_LEFT, 200), 0);
  // With LVS_SORTASCENDING the order is independent of insertion and ignores case, so "Alpha"
  // comes before "alpha2".
  for (const char* name : {"beta", "Alpha", "gamma", "alpha2"}) list.InsertItem(list.GetItemCount(), name, 0);
  std::vector<std::string> shown;
  for (int i = 0; i < list.GetItemCount(); ++i) shown.push_back(list.GetItemText(i));
  EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "alpha2", "beta", "gamma"}));
  EXPECT_EQ(list.GetColumnHeading(0), "Template");
  EXPECT_EQ(list.GetColumnWidth(0), 200);

  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
  list.SetItemSelected(1, true);
  // With LVS_SINGLESEL, selecting item 3 drops item 1, so 3 is the only selected item.
  list.SetItemSelected(3, true);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
  EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);

  holder.codes.clear();
  const Rect r = list.GetItemRect(2);
  ASSERT_FALSE(r.IsEmpty());
  // The item rectangle is in list coordinates, so the events go to the child widget under that
  // point, with the point mapped into the child's coordinates.
  QWidget* viewport = list.childAt(QPoint(r.left + 5, r.top + 3));
  ASSERT_NE(viewport, nullptr);
  const QPoint at = viewport->mapFrom(&list, QPoint(r.left + 5, r.top + 3));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_NE(std::find(holder.codes.begin(), holder.codes.end(), int(NM_DBLCLK)), holder.codes.end());
}

// A dialog that, like the template choice, refuses OK while nothing is selected.
class PickDialog : public Dialog {
 public:
  explicit PickDialog(DialogService& messages) : Dialog("Pick One", 200, 120), messages_(messages) {}
  std::string chosen;

  std::vector<std::string> ScriptItems() const override {
    std::vector<std::string> items;
    for (int i = 0; i < list_.GetItemCount(); ++i) items.push_back(list_.GetItemText(i));
    return items;
  }
  bool ScriptSelectItem(const std::string& text) override {
    const int item = list_.FindItem(text);
    // Fails when no item has the text, since FindItem gives a negative index, or when selecting it
    // fails.
    return item >= 0 && list_.SetItemSelected(item, true);
  }
  bool ScriptDoubleClickSelected() override {
    // Runs the same OnOK as the button, so the refusal when nothing is selected applies to a
    // double click as well.
    OnOK();
    return true;
  }
  ListView& List() { return list_; }

 protected:
  bool OnInitDialog() override {
    list_.Create(this, MapDialogRect(3, 3, 194, 90), 201, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL);
    list_.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    list_.InsertItem(0, "one");
    list_.InsertItem(1, "two");
    AddButton(IDOK, "OK", 90, 100, 50, 14, true);
    AddButton(IDCANCEL, "Cancel", 146, 100, 50, 14);
    return true;
  }
  void OnOK() override {
    const int item = list_.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) {
      // Returns without EndDialog, so the dialog stays open. The script then records it as "still
      // open: cancel".
      messages_.MessageBox(this, "Select one.", "Pick One", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    chosen = list_.GetItemText(item);
    EndDialog(IDOK);
  }

 private:
  DialogService& messages_;
  ListView list_;
};

using Action = ScriptedDialogService::DialogAnswer::Action;

TEST(ScriptedDialog, AnswersByCaptionItemAndButton) {
  struct Case {
    const char* name;
    bool queued;
    ScriptedDialogService::DialogAnswer answer;
    int result;
    const char* chosen;
    const char* transcript;
  } cases[] = {
      {"ok on an item", true, {"Pick One", "two", Action::Ok}, IDOK, "two", "Dialog(\"Pick One\", select \"two\" ok) = 1\n"},
      {"double click", true, {"", "one", Action::DoubleClick}, IDOK, "one", "Dialog(\"Pick One\", select \"one\" dblclick) = 1\n"},
      {"cancel", true, {"Pick One", "one", Action::Cancel}, IDCANCEL, "", "Dialog(\"Pick One\", select \"one\" cancel) = 2\n"},
      {"no answer", false, {}, IDCANCEL, "", "Dialog(\"Pick One\", cancel) = 2\n"},
      {"other caption", true, {"Other", "one", Action::Ok}, IDCANCEL, "", "Dialog(\"Pick One\", cancel) = 2\n"},
      {"ok with nothing selected", true, {"Pick One", "", Action::Ok}, IDCANCEL, "",
       "MessageBox(\"Pick One\", \"Select one.\", 48) = 1\nDialog(\"Pick One\", ok, still open: cancel) = 2\n"},
      {"missing item", true, {"Pick One", "three", Action::Ok}, IDCANCEL, "",
       "MessageBox(\"Pick One\", \"Select one.\", 48) = 1\nDialog(\"Pick One\", no item \"three\" ok, still open: cancel) = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDialogService service;
    if (c.queued) service.QueueDialogAnswer(c.answer);
    PickDialog dialog(service);
    // The scripted answer decides the result, and every case must leave the dialog window
    // destroyed.
    EXPECT_EQ(dialog.DoModal(nullptr, &service), c.result);
    EXPECT_EQ(dialog.chosen, c.chosen);
    EXPECT_EQ(service.Transcript(), c.transcript);
    EXPECT_FALSE(dialog.IsWindow());
  }
}

// Without a script the dialog runs for real and waits for the person's click.
// Ends a dialog that a broken test left waiting, so that the test fails instead of hanging.
class Watchdog {
 public:
  explicit Watchdog(Dialog& dialog) {
    timer_.setSingleShot(true);
    // The lambda holds the dialog by reference. Each Watchdog is declared after its dialog, so it
    // is destroyed first and its timer cannot fire on a destroyed dialog.
    QObject::connect(&timer_, &QTimer::timeout, [&dialog] { dialog.EndDialog(-1); });
    timer_.start(5000);
  }

 private:
  QTimer timer_;
};

TEST(ModalDialog, RealClicksEndIt) {
  ScriptedDialogService messages;
  QtDialogService real;
  PickDialog dialog(messages);
  Watchdog watch(dialog);
  // A zero-delay timer runs inside DoModal's event loop, once the dialog and its list exist.
  QTimer::singleShot(0, [&] {
    dialog.List().SetItemSelected(0, true);
    QTest::mouseClick(dialog.GetDlgItem(IDOK)->findChild<QWidget*>(), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(nullptr, &real), IDOK);
  EXPECT_EQ(dialog.chosen, "one");

  // Keys, wherever the focus is: Enter takes the selection, Esc cancels.
  for (auto [key, result] : {std::pair{Qt::Key_Return, int(IDOK)}, std::pair{Qt::Key_Escape, int(IDCANCEL)}}) {
    PickDialog keyed(messages);
    Watchdog watchKeyed(keyed);
    // key is captured by an init-capture because C++17 lambdas cannot capture a structured
    // binding.
    QTimer::singleShot(0, [&, key = key] {
      keyed.List().SetItemSelected(1, true);
      QTest::keyClick(keyed.List().findChild<QTreeWidget*>(), key);
    });
    EXPECT_EQ(keyed.DoModal(nullptr, &real), result);
    EXPECT_EQ(keyed.chosen, result == IDOK ? "two" : "");
  }

  PickDialog closed(messages);
  Watchdog watchClosed(closed);
  // Closing the window counts as cancel and destroys it.
  QTimer::singleShot(0, [&] { closed.close(); });
  EXPECT_EQ(closed.DoModal(nullptr, &real), IDCANCEL);
  EXPECT_FALSE(closed.IsWindow());
}

}  // namespace
