// Owner-drawn menus: items with owner-draw, bitmap and submenu flags, the messages the owner
// gets while a tracked menu shows (in order, only for its owner-drawn items), typed characters
// (the menu's own mnemonics, then the owner's answer), the rendered picture, the Qt menu that
// draws through the presenter, and embossed (disabled) pictures.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "test_support.h"
#include "ui/dc.h"
#include "ui/embossed_image.h"
#include "ui/image_list.h"
#include "ui/menu.h"
#include "ui/menu_font.h"
#include "ui/menu_owner.h"
#include "ui/menu_tracker.h"
#include "ui/window.h"

namespace ui {
namespace {

constexpr COLORREF kOwnerInk = RGB(10, 200, 30);

// Makes every item owner-drawn when the menu is prepared, measures each 40 x 12 and fills it
// with its own colour (red when selected); logs every message.
class DrawingOwner : public Window {
 public:
  std::vector<std::string> log;
  std::uint32_t char_answer = MakeMenuCharAnswer(MNC_IGNORE, 0);
  bool convert = true;

 protected:
  void OnInitMenu(Menu& menu) override {
    log.push_back("init " + std::to_string(menu.GetMenuItemCount()));
    if (!convert) return;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      const unsigned state = menu.GetMenuState(unsigned(i), MF_BYPOSITION);
      if (state & (MF_OWNERDRAW | MF_SEPARATOR)) continue;
      menu.ModifyMenu(unsigned(i), MF_BYPOSITION | MF_OWNERDRAW | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                      menu.GetMenuItemID(i), std::uintptr_t(100 + i));
    }
  }
  void OnInitMenuPopup(Menu&, unsigned index, bool system_menu) override {
    log.push_back("popup " + std::to_string(index) + (system_menu ? " system" : ""));
  }
  void OnMeasureItem(int, MeasureItemStruct& m) override {
    log.push_back("measure " + std::to_string(m.item_id) + " data " + std::to_string(m.item_data));
    m.item_width = 40;
    m.item_height = 12;
  }
  void OnDrawItem(int, DrawItemStruct& d) override {
    log.push_back("draw " + std::to_string(d.item_id) + " state " + std::to_string(d.item_state));
    d.dc->FillSolidRect(d.rc_item, (d.item_state & ODS_SELECTED) ? RGB(255, 0, 0) : kOwnerInk);
  }
  std::uint32_t OnMenuChar(std::uint32_t c, unsigned flags, Menu&) override {
    log.push_back("char " + std::to_string(c) + ((flags & MF_POPUP) ? " popup" : ""));
    return char_answer;
  }
};

COLORREF At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)));
}

TEST(OwnerMenu, ItemsCarryOwnerDrawBitmapAndSubmenuFlagsAndData) {
  Menu sub;
  sub.AppendMenu(MF_STRING, 5, "Inner");
  Menu menu;
  menu.AppendMenu(MF_STRING | MF_CHECKED, 7, "&Open");
  menu.AppendMenu(MF_BITMAP, 8, "");
  menu.AppendMenu(MF_STRING, sub, "&More");
  EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION), unsigned(MF_BITMAP));
  EXPECT_EQ(menu.GetMenuState(2, MF_BYPOSITION), unsigned(MF_POPUP));
  ASSERT_NE(menu.GetSubMenu(2), nullptr);
  EXPECT_EQ(menu.GetSubMenu(2)->GetMenuString(0, MF_BYPOSITION), "Inner");
  EXPECT_EQ(menu.GetSubMenu(0), nullptr);
  // Owner-drawn: id, state bits and data as given; the text and the submenu stay.
  EXPECT_TRUE(menu.ModifyMenu(0, MF_BYPOSITION | MF_OWNERDRAW | MF_CHECKED, 7, std::uintptr_t(0xABC)));
  EXPECT_TRUE(menu.ModifyMenu(2, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, 0, std::uintptr_t(0xDEF)));
  EXPECT_FALSE(menu.ModifyMenu(1, MF_BYPOSITION, 8, std::uintptr_t(1)));  // no MF_OWNERDRAW
  EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION), unsigned(MF_OWNERDRAW | MF_CHECKED));
  EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), "&Open");
  EXPECT_EQ(menu.GetItemData(0), 0xABCu);
  EXPECT_EQ(menu.GetMenuState(2, MF_BYPOSITION), unsigned(MF_OWNERDRAW | MF_POPUP));
  EXPECT_EQ(menu.GetSubMenu(2)->GetMenuItemCount(), 1);
  EXPECT_EQ(menu.GetItemData(2), 0xDEFu);
  EXPECT_EQ(menu.GetItemData(1), 0u);
  // A plain text replacement ends the owner drawing; a submenu entry is never a command.
  EXPECT_TRUE(menu.ModifyMenu(0, MF_BYPOSITION | MF_STRING, 7, "Open"));
  EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION), 0u);
  EXPECT_FALSE(CanChoose(menu.Items(), 0));

  // A submenu entry opens a copy of its submenu, at every depth.
  Menu inner;
  inner.AppendMenu(MF_STRING, 1, "Deep");
  Menu middle;
  middle.AppendMenu(MF_STRING, inner, "Inner");
  Menu outer;
  outer.AppendMenu(MF_STRING, middle, "Middle");
  middle.GetSubMenu(0)->ModifyMenu(0, MF_BYPOSITION | MF_STRING, 2, "Changed");
  EXPECT_EQ(outer.GetSubMenu(0)->GetSubMenu(0)->GetMenuString(0, MF_BYPOSITION), "Deep");
  EXPECT_TRUE(CanChoose(outer.Items(), 1));
  EXPECT_FALSE(CanChoose(outer.Items(), 2));
}

TEST(OwnerMenu, TheOwnerPreparesMeasuresAndDrawsItsItemsWhileTheMenuShows) {
  DrawingOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, Rect(0, 0, 50, 50), 0, 0));
  Menu menu;
  menu.AppendMenu(MF_STRING, 3, "&Open");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED | MF_CHECKED, 4, "Print");
  ScriptedMenuTracker tracker;
  MenuAnswer answer;
  answer.command = 3;
  answer.hover = 3;
  tracker.QueueAnswer(answer);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner, &tracker), 3);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"init 3", "popup 0", "measure 3 data 100", "measure 4 data 102",
                                                 "draw 3 state 1", "draw 4 state 10"}));
  const auto records = tracker.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].items[0].owner_draw);
  // The picture: the frame, the owner's items (with room for a check mark added to the width
  // it asked for) and the plain separator between them.
  const QImage& picture = records[0].picture;
  const int check_room = GetNonClientMetrics().menu_check_width - 1;
  ASSERT_EQ(picture.width(), 2 * kPopupMenuFrame + 40 + check_room);
  EXPECT_EQ(At(picture, kPopupMenuFrame + 1, kPopupMenuFrame + 1), RGB(255, 0, 0));  // hovered
  EXPECT_EQ(At(picture, kPopupMenuFrame + 39 + check_room, kPopupMenuFrame + 11), RGB(255, 0, 0));
  const int third = kPopupMenuFrame + 12 + records[0].picture.height() - 2 * kPopupMenuFrame - 24;
  EXPECT_EQ(At(picture, kPopupMenuFrame + 20, third + 5), kOwnerInk);
  EXPECT_EQ(At(picture, 0, 0), GetSysColor(COLOR_3DLIGHT));

  // Shown again: prepared again; items already owner-drawn are the owner's to skip.
  owner.log.clear();
  tracker.QueueAnswer(std::nullopt);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner, &tracker), 0);
  EXPECT_EQ(owner.log.front(), "init 3");
}

TEST(OwnerMenu, ATypedCharacterTakesAnItemsMnemonicElseTheOwnersAnswer) {
  struct Case {
    const char* what;
    char32_t key;
    bool convert;
    std::uint32_t owner_answer;
    unsigned chosen;
    bool asks_owner;
  };
  const Case cases[] = {
      {"one plain item's mnemonic, in any case", U'O', false, 0, 3, false},
      {"two plain items share it: only the highlight moves", U'p', false, MakeMenuCharAnswer(MNC_EXECUTE, 0), 0, false},
      {"a disabled item's mnemonic is not taken", U'f', false, 0, 0, true},
      {"no mnemonic: the owner's execute answer", U'x', false, MakeMenuCharAnswer(MNC_EXECUTE, 4), 9, true},
      {"the owner executes a separator", U'x', false, MakeMenuCharAnswer(MNC_EXECUTE, 1), 0, true},
      {"the owner executes a disabled item", U'x', false, MakeMenuCharAnswer(MNC_EXECUTE, 3), 0, true},
      {"the owner closes the menu", U'x', false, MakeMenuCharAnswer(MNC_CLOSE, 0), 0, true},
      {"owner-drawn items are the owner's", U'o', true, MakeMenuCharAnswer(MNC_EXECUTE, 2), 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, Rect(0, 0, 50, 50), 0, 0));
    owner.convert = c.convert;
    owner.char_answer = c.owner_answer;
    Menu menu;
    menu.AppendMenu(MF_STRING, 3, "&Open");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 4, "&Print");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 5, "&Fax");
    menu.AppendMenu(MF_STRING, 9, "&print copy");
    ScriptedMenuTracker tracker;
    MenuAnswer answer;
    answer.key = c.key;
    tracker.QueueAnswer(answer);
    EXPECT_EQ(unsigned(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner, &tracker)), c.chosen);
    const bool asked = std::find_if(owner.log.begin(), owner.log.end(), [](const std::string& l) {
                         return l.rfind("char ", 0) == 0;
                       }) != owner.log.end();
    EXPECT_EQ(asked, c.asks_owner);
    if (asked) { EXPECT_EQ(owner.log.back(), "char " + std::to_string(unsigned(c.key)) + " popup"); }
  }
}

TEST(OwnerMenu, AnAskedPictureIsSavedOrItsFailureRecorded) {
  DrawingOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, Rect(0, 0, 50, 50), 0, 0));
  Menu menu;
  menu.AppendMenu(MF_STRING, 3, "&Open");
  const std::string good = ::testing::TempDir() + "/owner-menu.png";
  ScriptedMenuTracker tracker;
  for (const std::string& file : {good, std::string("/nonexistent-folder/menu.png")}) {
    MenuAnswer answer;
    answer.picture = file;
    tracker.QueueAnswer(answer);
    menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner, &tracker);
  }
  const auto records = tracker.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].picture_file, good);
  EXPECT_TRUE(records[0].picture_error.empty());
  const QImage saved(QString::fromStdString(good));
  EXPECT_EQ(saved.size(), records[0].picture.size());
  EXPECT_TRUE(records[1].picture_file.empty());
  EXPECT_NE(records[1].picture_error.find("/nonexistent-folder/menu.png"), std::string::npos);
}

TEST(OwnerMenu, TheQtMenuMeasuresDrawsAndTakesKeysThroughThePresenter) {
  // The Qt menu is made and looked at without running it (nobody could answer it here).
  class Presenter : public MenuPresenter {
   public:
    std::vector<char32_t> typed;
    void Open() override {}
    std::vector<MenuItem> Items() const override {
      MenuItem a;
      a.id = 3;
      a.owner_draw = true;
      MenuItem b = a;
      b.id = 4;
      return {a, b};
    }
    Size ItemSize(int) override { return {60, 14}; }
    void DrawItem(int position, QPainter& painter, const Rect& rect, bool) override {
      painter.fillRect(rect.left, rect.top, rect.Width(), rect.Height(),
                       position == 0 ? QColor(10, 200, 30) : QColor(200, 10, 30));
    }
    QImage Render(std::optional<int>) override { return {}; }
    KeyResult TypeCharacter(char32_t c) override {
      typed.push_back(c);
      return {};
    }
    MenuPresenter* Submenu(int) override { return nullptr; }
  } presenter;
  std::unique_ptr<QMenu> menu = MakePresentedQMenu(presenter, nullptr);
  const QSize size = menu->sizeHint();
  EXPECT_EQ(size, QSize(60 + 2 * kPopupMenuFrame, 28 + 2 * kPopupMenuFrame));
  menu->resize(size);
  const QImage picture = menu->grab().toImage();
  EXPECT_EQ(picture.pixelColor(kPopupMenuFrame + 30, kPopupMenuFrame + 7), QColor(10, 200, 30));
  EXPECT_EQ(picture.pixelColor(kPopupMenuFrame + 30, kPopupMenuFrame + 21), QColor(200, 10, 30));
  QTest::keyClick(menu.get(), Qt::Key_M, Qt::NoModifier);
  EXPECT_EQ(presenter.typed, std::vector<char32_t>{U'm'});
}

TEST(OwnerMenu, ASubmenuIsPreparedWhenItOpensAndItsCommandsCanBeChosen) {
  // A tracker that makes the Qt menu, opens the submenu as a person would, and answers with
  // the submenu's command.
  class OpeningTracker : public MenuTracker {
   public:
    int child_rows = -1;
    unsigned Track(MenuPresenter& presenter, Point, unsigned, QWidget* owner) override {
      std::unique_ptr<QMenu> menu = MakePresentedQMenu(presenter, owner);
      QMenu* child = menu->actions().at(1)->menu();
      if (!child) return 0;
      emit child->aboutToShow();
      child_rows = int(child->actions().size());
      return child->actions().at(0)->data().toUInt();
    }
  } tracker;
  DrawingOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, Rect(0, 0, 50, 50), 0, 0));
  Menu sub;
  sub.AppendMenu(MF_STRING, 8, "Inner");
  sub.AppendMenu(MF_STRING, 9, "Other");
  Menu menu;
  menu.AppendMenu(MF_STRING, 3, "&Open");
  menu.AppendMenu(MF_STRING, sub, "&More");
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner, &tracker), 8);
  EXPECT_EQ(tracker.child_rows, 2);
  // The owner converts in OnInitMenu only: the submenu's items stay plain, measured by the menu.
  const std::vector<std::string> expected = {"init 2", "popup 0", "measure 3 data 100", "measure 0 data 101",
                                             "popup 1"};
  EXPECT_EQ(owner.log, expected);
  // A disabled submenu entry gives none of its commands.
  menu.EnableMenuItem(1, MF_BYPOSITION | MF_GRAYED);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner, &tracker), 0);
}

TEST(EmbossedImage, DarkPixelsAreEmbossedAndLightOnesDropOut) {
  // A 4 x 4 image: a dark left half, a light right half.
  Bitmap picture(4, 4, RGB(250, 250, 250));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) picture.SetPixel(x, y, RGB(200, 0, 0));
  ImageList list(4, 4);
  ASSERT_EQ(list.Add(picture, CLR_NONE), 0);
  const COLORREF back = RGB(0, 0, 90);
  Bitmap target(8, 8, back);
  {
    DC dc(target);
    EXPECT_TRUE(DrawEmbossed(dc, list, 0, Point(2, 2)));
    EXPECT_FALSE(DrawEmbossed(dc, list, 1, Point(2, 2)));
  }
  const struct { int x, y; COLORREF colour; } probes[] = {
      {2, 2, GetSysColor(COLOR_BTNSHADOW)},     // the dark part, in shadow
      {3, 5, GetSysColor(COLOR_BTNSHADOW)},
      {4, 3, GetSysColor(COLOR_BTNHIGHLIGHT)},  // its highlight, one right and down
      {3, 6, GetSysColor(COLOR_BTNHIGHLIGHT)},
      {5, 3, back},                             // the light part drops out
      {2, 6, back},
  };
  for (const auto& p : probes) EXPECT_EQ(target.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

}  // namespace
}  // namespace ui
