// The control whose window already exists, as a host has it after creating it: a property set
// loaded then looks and behaves as a control made from that set, every alignment reaches the
// edits, only the focused edit shows its selection, and the text sits in the middle of the
// edit's height.
#include <functional>

#include <QImage>
#include <QLineEdit>

#include "automation/property_bag.h"
#include "control_edits_fixture.h"
#include "ui/qt_bridge.h"

namespace {

using automation::Variant;

// A property set saved from a control set up at design time.
automation::PropertyBag SavedSet(const std::function<void(CovDateCtrl&)>& setUp) {
  TestSite site;
  site.userMode = false;
  CovDateCtrl source;
  source.set_site(&site);
  source.init_new();
  setUp(source);
  automation::PropertyBag bag;
  source.save(bag, true);
  source.set_site(nullptr);
  return bag;
}

Qt::Alignment Horizontal(CDateEdit* edit) {
  auto* line = edit ? edit->findChild<QLineEdit*>() : nullptr;
  return line ? line->alignment() & Qt::AlignHorizontal_Mask : Qt::Alignment();
}

QImage Picture(CDateEdit* edit) { return edit->findChild<QLineEdit*>()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixels of the colour a selection is drawn in.
int HighlightPixels(CDateEdit* edit) {
  const QRgb highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
  const QImage image = Picture(edit);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == highlight ? 1 : 0;
  return count;
}

class LiveControl : public ControlEditsFixture {
 protected:
  // A new control on the site, its window shown w x h.
  void Remake(int w, int h, std::int32_t controlType) {
    Ctl().destroy_window();
    host_.reset();
    m_control = std::make_shared<CovDateCtrl>();
    m_control->set_site(&m_site);
    m_control->init_new();
    Show(w, h, controlType);
  }
};

struct LoadCase {
  const char* name;
  std::int32_t liveType;  // the control the set is loaded into
  std::function<void(CovDateCtrl&)> setUp;
  const char* start;
  const char* end;  // null: no end edit
  bool checkBox;
  Qt::Alignment align;
  double afterPlus;  // StartDate after "+" typed into the start edit
  const char* afterTab;
};

TEST_F(LiveControl, ALoadedSetShowsAndBehavesAsAControlMadeFromIt) {
  const LoadCase cases[] = {
      {"a custom format and a date", CovDateCtrl::dtcSingleDate,
       [](CovDateCtrl& c) {
         c.put("StartDate", Variant(automation::Date{DateOf(2006, 12, 31)}));
         c.put("CustomFormat", Variant(std::string("dd.MM.yyyy")));
         c.put("Format", Variant(CovDateCtrl::dtcCustom));
       },
       "31.12.2006", nullptr, false, Qt::AlignHCenter, DateOf(2007, 1, 1), "button"},
      {"a range with check boxes, left aligned, red", CovDateCtrl::dtcSingleDate,
       [](CovDateCtrl& c) {
         c.put("ControlType", Variant(CovDateCtrl::dtcDateRange));
         c.put("CheckBox", Variant(true));
         c.put("Align", Variant(CovDateCtrl::dtcLeft));
         c.put("BackColor", Variant(std::int32_t(0x0000FF)));
         c.put("StartDate", Variant(automation::Date{DateOf(2026, 3, 1)}));
         c.put("EndDate", Variant(automation::Date{DateOf(2026, 3, 31)}));
       },
       "3/1/26", "3/31/26", true, Qt::AlignLeft, DateOf(2026, 3, 2), "end"},
      {"one date into a range control, right aligned", CovDateCtrl::dtcDateRange,
       [](CovDateCtrl& c) {
         c.put("Align", Variant(CovDateCtrl::dtcRight));
         c.put("StartDate", Variant(automation::Date{DateOf(2026, 5, 4)}));
       },
       "5/4/26", nullptr, false, Qt::AlignRight, DateOf(2026, 5, 5), "button"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const automation::PropertyBag set = SavedSet(c.setUp);
    Remake(200, 60, c.liveType);
    StartEdit()->TakeFocus();
    Ctl().load(set);
    Settle();
    EXPECT_EQ(Text(StartEdit()), c.start);
    ASSERT_EQ(EndEdit()->HasWindow(), c.end != nullptr);
    if (c.end) {
      EXPECT_EQ(Text(EndEdit()), c.end);
    }
    EXPECT_EQ(StartEdit()->Check().IsWindow(), c.checkBox);
    EXPECT_EQ(Horizontal(StartEdit()), c.align);
    if (c.end) {
      EXPECT_EQ(Horizontal(EndEdit()), c.align);
    }
    const QColor back = StartEdit()->findChild<QLineEdit*>()->palette().color(QPalette::Base);
    EXPECT_EQ(back, QColor(ui::ToQColor(CovDateCtrl::TranslateColor(Ctl().m_backColor))));
    // The focus stayed in the start edit: the next key is typed there, on the loaded date.
    EXPECT_EQ(FocusName(), "start");
    Key(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), c.afterPlus);
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), c.afterTab);
  }
  EXPECT_EQ(Ctl().GetSQLDate(0), "'5/5/2026'");
}

TEST_F(LiveControl, EveryAlignmentReachesTheEditsWhenTheyAreMadeAgain) {
  Show(200, 60, CovDateCtrl::dtcDateRange);
  struct Case { std::int32_t align; Qt::Alignment shown; };
  for (const Case c : {Case{CovDateCtrl::dtcLeft, Qt::AlignLeft}, Case{CovDateCtrl::dtcRight, Qt::AlignRight},
                       Case{CovDateCtrl::dtcCenter, Qt::AlignHCenter}, Case{CovDateCtrl::dtcLeft, Qt::AlignLeft}}) {
    Ctl().put("Align", Variant(c.align));
    Settle();
    ASSERT_TRUE(StartEdit()->HasWindow() && EndEdit()->HasWindow()) << c.align;
    EXPECT_EQ(Horizontal(StartEdit()), c.shown) << c.align;
    EXPECT_EQ(Horizontal(EndEdit()), c.shown) << c.align;
  }
}

TEST_F(LiveControl, OnlyTheFocusedEditShowsItsSelection) {
  Show(200, 60, CovDateCtrl::dtcDateRange);
  StartEdit()->TakeFocus();
  StartEdit()->SelectSegment(1);
  EndEdit()->SelectSegment(1);  // selected, but without the focus
  Settle();
  EXPECT_GT(HighlightPixels(StartEdit()), 0);
  EXPECT_EQ(HighlightPixels(EndEdit()), 0);
  Key(Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "end");
  EXPECT_EQ(HighlightPixels(StartEdit()), 0);
  EXPECT_GT(HighlightPixels(EndEdit()), 0);
}

TEST_F(LiveControl, TheTextSitsInTheMiddleOfTheEditsHeight) {
  Show(180, 48);
  const QImage image = Picture(StartEdit());
  // The rows that hold dark pixels of the text, inside the frame.
  int top = -1, bottom = -1;
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = 3; x < image.width() - 3; ++x) {
      if (qGray(image.pixel(x, y)) < 100) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
  }
  ASSERT_GE(top, 0);
  EXPECT_NEAR((top + bottom) / 2.0, image.height() / 2.0, 3.0) << "text rows " << top << " to " << bottom;
}

}  // namespace
