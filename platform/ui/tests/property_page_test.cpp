// The property page base as a property frame drives it: page info from its dialog units, the
// page loaded from the first object when activated and when given new objects, written into
// every object on apply, and an object's refusal told in a message box with the page kept.
#include <gtest/gtest.h>

#include <QWidget>

#include "automation/error.h"
#include "test_support.h"
#include "ui/dialogs.h"
#include "ui/edit.h"
#include "ui/property_page.h"

namespace ui {
namespace {

// An object with one property, Count, that refuses negative values.
class Counted : public automation::DispatchObject {
 public:
  explicit Counted(int32_t count) : DispatchObject("_DCounted"), count(count) {
    members().property(1, "Count", [this] { return this->count; }, [this](int32_t value) {
      if (value < 0) throw automation::Error(380, "Count must be >= 0!");
      this->count = value;
    });
  }
  int32_t count;
};

// A page with one edit for Count.
class CountPage : public PropertyPage {
 public:
  CountPage() : PropertyPage("CountPage", "Count", 100, 40) {}
  Edit* edit = nullptr;

 protected:
  bool OnInitDialog() override {
    AddStatic("Count:", 4, 4, 30, 10);
    edit = &KeepControl(std::make_unique<Edit>());
    return edit->Create(PageWindow(), MapDialogRect(40, 4, 40, 12), 10);
  }
  void DoDataExchange(bool save) override {
    if (!save) {
      edit->SetWindowText(std::to_string(EditedObjects().front()->get("Count").to_i4()));
      return;
    }
    for (const auto& object : EditedObjects())
      object->put("Count", automation::Variant(std::stoi(edit->GetWindowText())));
  }
};

TEST(PropertyPage, LoadsFromTheObjectsAndAppliesToEachOrTellsWhyNot) {
  ScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  auto first = std::make_shared<Counted>(7);
  auto second = std::make_shared<Counted>(9);
  CountPage page;
  automation::PropertyPage& frame_side = *page.property_page();
  const automation::PropertyPageInfo info = frame_side.page_info();
  EXPECT_EQ(info.title, "Count");
  EXPECT_EQ(info.size, QSize(150, 60));  // 100 x 40 dialog units of the dialogs' font

  frame_side.set_objects({first, second});
  QWidget frame;
  QWidget* window = frame_side.activate(&frame);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), info.size);
  EXPECT_EQ(page.edit->GetWindowText(), "7");  // from the first object
  EXPECT_FALSE(frame_side.is_dirty());

  page.edit->SetWindowText("12");
  EXPECT_TRUE(frame_side.apply());
  EXPECT_EQ(first->count, 12);
  EXPECT_EQ(second->count, 12);

  // Refused: the box tells why, the page keeps its text and stays dirty, nothing else changes.
  page.edit->SetWindowText("-1");
  EXPECT_FALSE(frame_side.apply());
  EXPECT_TRUE(frame_side.is_dirty());
  EXPECT_EQ(page.edit->GetWindowText(), "-1");
  EXPECT_EQ(first->count, 12);
  const auto records = dialogs.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "Count must be >= 0!");
  EXPECT_EQ(records[0].caption, "Count");

  // New objects while active load the page again.
  frame_side.set_objects({std::make_shared<Counted>(3)});
  EXPECT_EQ(page.edit->GetWindowText(), "3");
  frame_side.deactivate();
  EXPECT_EQ(page.PageWindow(), nullptr);
  EXPECT_TRUE(frame_side.apply());  // nothing to write without a window
}

}  // namespace
}  // namespace ui
