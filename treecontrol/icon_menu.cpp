/*
 * Redraws a menu's items itself so that each command can show its picture from a toolbar strip.
 * ConvertToOwnerDraw rewrites the plain items of a menu and its submenus as owner-drawn, creating
 * an ItemRecord per item in m_records and storing the record's address as the item's data.
 * MeasureMenuItem, DrawMenuItem and FindMnemonicItem later map that data back through RecordOf. A
 * record's picture is looked up once, when the record is made, so LoadIconStrip has to run before
 * conversion. LoadMenuColors, which the constructor calls, clears the records and the
 * command-to-picture map, so it must come before both.
 */
#include "icon_menu.h"

#include <QChar>
#include <QImage>
#include <QString>
#include <algorithm>

#include "icon_menu_pictures.h"
#include "ui/dc.h"
#include "ui/embossed_image.h"
#include "ui/menu.h"
#include "ui/menu_font.h"
#include "ui/menu_owner.h"

namespace {

// Conversions in progress, across every icon menu of the process: a submenu entry met at depth 1
// outside a popup is an entry of a menu bar.
int g_conversionDepth = 0;

// The state bits an item keeps when ModifyMenu turns it owner-drawn; separators are rewritten
// without them.
constexpr unsigned kStateFlags = ui::MF_GRAYED | ui::MF_DISABLED | ui::MF_CHECKED;

// Spare room around a text that the measurement adds.
constexpr int kTextSpare = 17;
// Kept free at the right end of a command's text area.
constexpr int kRightMargin = 15;

// The check pictures in the current colours: light grey becomes button face, grey button
// shadow, white button highlight.
ui::Bitmap MapOldColours(const ui::Bitmap& picture, ui::COLORREF face, ui::COLORREF shadow, ui::COLORREF light) {
    ui::Bitmap mapped = picture;
    const ui::Size size = mapped.GetSize();
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            const ui::COLORREF c = mapped.GetPixel(x, y);
            if (c == nivor_treeview::kLightGray) mapped.SetPixel(x, y, face);
            else if (c == nivor_treeview::kGray) mapped.SetPixel(x, y, shadow);
            else if (c == ui::RGB(255, 255, 255)) mapped.SetPixel(x, y, light);
        }
    }
    return mapped;
}

// The character after the first "&" of a text, lower-cased (a whole character, however many
// bytes it takes); 0 when there is none.
char32_t MnemonicOf(const std::string& text) {
    const std::size_t amp = text.find('&');
    // Example: "Sa&ve" gives 'v'; a text ending in "&" has no character after it and gives 0.
    if (amp == std::string::npos || amp + 1 >= text.size()) return 0;
    const QString rest = QString::fromUtf8(text.data() + amp + 1, qsizetype(text.size() - amp - 1));
    if (rest.isEmpty()) return 0;
    // A character outside the Basic Multilingual Plane takes two UTF-16 units, joined here so that
    // toLower sees the whole code point.
    const uint code = rest.at(0).isHighSurrogate() && rest.size() > 1
                          ? QChar::surrogateToUcs4(rest.at(0), rest.at(1))
                          : rest.at(0).unicode();
    return char32_t(QChar::toLower(code));
}

}  // namespace

CIconMenu::CIconMenu() { LoadMenuColors(); }

CIconMenu::~CIconMenu() = default;

void CIconMenu::LoadMenuColors() {
    m_menuText = ui::GetSysColor(ui::COLOR_MENUTEXT);
    m_highlightText = ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT);
    m_buttonFace = ui::GetSysColor(ui::COLOR_BTNFACE);
    m_menu = ui::GetSysColor(ui::COLOR_MENU);
    m_highlight = ui::GetSysColor(ui::COLOR_HIGHLIGHT);
    m_buttonHighlight = ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT);
    m_buttonShadow = ui::GetSysColor(ui::COLOR_BTNSHADOW);
    m_grayText = ui::GetSysColor(ui::COLOR_GRAYTEXT);
    m_imageWidth = 20;
    m_imageHeight = 20;
    m_records.clear();
    m_idToImage.clear();

    m_checkImages = ui::ImageList(kCheckSize, kCheckSize);
    // Four images are added: two copies of the mark picture, then two of the cell picture.
    for (int bitmap : {nivor_treeview::kCheckMarkBitmap, nivor_treeview::kCheckMarkBitmap,
                       nivor_treeview::kCheckCellBitmap, nivor_treeview::kCheckCellBitmap}) {
        const ui::Bitmap mapped = MapOldColours(nivor_treeview::BitmapResource(bitmap), m_buttonFace, m_buttonShadow,
                                                m_buttonHighlight);
        m_checkImages.Add(mapped, m_buttonFace);
    }
    m_menuFont = ui::GetNonClientMetrics().menu_font;
    m_popup = false;
}

bool CIconMenu::LoadIconStrip(int resourceId) {
    const auto toolbar = nivor_treeview::ToolbarResource(resourceId);
    if (!toolbar) return false;
    return LoadIconStrip(*toolbar, nivor_treeview::BitmapResource(resourceId));
}

bool CIconMenu::LoadIconStrip(std::span<const std::uint16_t> toolbar, const ui::Bitmap& strip) {
    // The toolbar words are read as: word 1 is the picture width, word 2 the height, word 3 the
    // count of command ids that follow from word 4; word 0 is not read.
    if (toolbar.size() < 4) return false;
    const int width = toolbar[1];
    const int height = toolbar[2];
    const std::size_t count = toolbar[3];
    // Failing here leaves the previous strip, sizes and map untouched.
    if (width == 0 || height == 0 || toolbar.size() < 4 + count || strip.IsNull()) return false;
    m_imageWidth = width;
    m_imageHeight = height;
    m_itemImages = ui::ImageList(width, height);
    m_itemImages.SetBkColor(m_buttonFace);
    if (m_itemImages.Add(strip, nivor_treeview::kLightGray) < 0) return false;
    m_idToImage.clear();
    int image = 0;
    // An id of 0 takes no picture from the strip: ids 101, 0, 102 map 101 to picture 0 and 102 to
    // picture 1.
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint16_t id = toolbar[4 + k];
        if (id != 0) m_idToImage.emplace_back(image++, int(id));
    }
    return true;
}

int CIconMenu::ImageForCommand(unsigned commandId) const {
    // Only the high 16 bits of the command are compared, and no stored id is 0, so a command below
    // 65536 never gets a picture; 0x00650000 finds the picture of id 101.
    const int high = int(commandId >> 16);
    for (const auto& [image, id] : m_idToImage) {
        if (id == high) return image;
    }
    return -1;
}

CIconMenu::ItemRecord* CIconMenu::AddItemRecord(const std::string& text, int code) {
    auto record = std::make_unique<ItemRecord>();
    record->text = text;
    record->code = code;
    // A negative code is copied into image, so DrawCommandItem sees no picture for it.
    record->image = code >= 0 ? ImageForCommand(unsigned(code)) : code;
    m_records.push_back(std::move(record));
    // m_records owns the record through a unique_ptr, so its address stays fixed as the vector
    // grows and can serve as item data until the records are cleared.
    return m_records.back().get();
}

CIconMenu::ItemRecord* CIconMenu::RecordOf(std::uintptr_t data) const {
    // Only records of this menu that are still kept: data of a released record reaches nothing.
    for (const auto& record : m_records) {
        if (reinterpret_cast<std::uintptr_t>(record.get()) == data) return record.get();
    }
    return nullptr;
}

void CIconMenu::ConvertToOwnerDraw(ui::Menu& menu) {
    ++g_conversionDepth;
    for (int position = menu.GetMenuItemCount() - 1; position >= 0; --position) {
        const unsigned at = unsigned(position);
        const unsigned state = menu.GetMenuState(at, ui::MF_BYPOSITION);
        const unsigned keep = state & kStateFlags;
        if (state & ui::MF_POPUP) {
            if (ui::Menu* submenu = menu.GetSubMenu(position)) ConvertToOwnerDraw(*submenu);
            // Entries that are already owner-drawn, or are bitmaps, are left as they are, so a
            // second conversion adds no second record.
            if (state & (ui::MF_OWNERDRAW | ui::MF_BITMAP)) continue;
            const std::string text = menu.GetMenuString(at, ui::MF_BYPOSITION);
            if (text.empty()) continue;
            // Entries of the outermost menu, when it is not marked popup, become menu-bar entries;
            // deeper ones become submenu entries.
            const int code = (!m_popup && g_conversionDepth == 1) ? kMenuBarEntryCode : kSubmenuCode;
            ItemRecord* record = AddItemRecord(text, code);
            menu.ModifyMenu(at, ui::MF_BYPOSITION | ui::MF_POPUP | ui::MF_OWNERDRAW | keep, 0,
                            reinterpret_cast<std::uintptr_t>(record));
            continue;
        }
        if (state & (ui::MF_OWNERDRAW | ui::MF_BITMAP)) continue;
        const unsigned id = menu.GetMenuItemID(position);
        // An item id of 0 is treated as a separator and gets a "--" record.
        if (id != 0) {
            ItemRecord* record = AddItemRecord(menu.GetMenuString(at, ui::MF_BYPOSITION), int(id));
            menu.ModifyMenu(at, ui::MF_BYPOSITION | ui::MF_OWNERDRAW | keep, id, reinterpret_cast<std::uintptr_t>(record));
        } else {
            ItemRecord* record = AddItemRecord("--", kSeparatorCode);
            menu.ModifyMenu(at, ui::MF_BYPOSITION | ui::MF_SEPARATOR | ui::MF_OWNERDRAW, 0,
                            reinterpret_cast<std::uintptr_t>(record));
        }
    }
    --g_conversionDepth;
}

bool CIconMenu::MeasureMenuItem(ui::MeasureItemStruct& measure) {
    // Returns false only for items that are not a menu's; a menu item with no record of this menu
    // is still claimed, its size left as given.
    if (measure.ctl_type != ui::ODT_MENU) return false;
    const ItemRecord* record = RecordOf(measure.item_data);
    if (!record) return true;
    if (record->code == kSeparatorCode) {
        measure.item_width = 10;
        measure.item_height = 6;
        return true;
    }
    if (record->text.empty()) {
        measure.item_width = 100;
        measure.item_height = unsigned(m_imageHeight + 5);
        return true;
    }
    // Text is measured on a 1-by-1 scratch bitmap in the menu font, because no device context
    // comes with the request.
    ui::Bitmap scratch(1, 1);
    ui::DC dc(scratch);
    dc.SelectObject(m_menuFont);
    ui::Rect text(0, 0, 0, 0);
    dc.DrawText(record->text, text, ui::DT_CALCRECT | ui::DT_EXPANDTABS);
    const int height = std::max(m_imageHeight + 5, text.Height());
    // Example: a 60 by 16 text with 20 by 20 pictures gives height max(25, 16) = 25 and width 60 +
    // 17 + max(25, 20) = 102.
    int width = text.Width() + kTextSpare + std::max(height, m_imageWidth);
    // A menu-bar entry is only as wide as its text on one line, with no room for a picture or
    // spare.
    if (record->code == kMenuBarEntryCode) {
        ui::Rect line(0, 0, 0, 0);
        dc.DrawText(record->text, line, ui::DT_CALCRECT | ui::DT_SINGLELINE);
        width = line.Width();
    }
    measure.item_width = unsigned(width);
    measure.item_height = unsigned(height);
    return true;
}

bool CIconMenu::DrawMenuItem(ui::DrawItemStruct& draw) {
    if (draw.ctl_type != ui::ODT_MENU || !draw.dc) return false;
    const ItemRecord* record = RecordOf(draw.item_data);
    if (!record) return true;
    ui::DC& dc = *draw.dc;
    // The font, colours, mode and pen are saved here and put back at the end, so each branch may
    // change them freely.
    const ui::Font oldFont = dc.SelectObject(m_menuFont);
    const ui::COLORREF oldText = dc.GetTextColor();
    const ui::COLORREF oldBack = dc.GetBkColor();
    const int oldMode = dc.GetBkMode();
    const ui::Pen oldPen = dc.GetCurrentPen();
    const ui::Rect& r = draw.rc_item;
    if (record->code == kSeparatorCode) {
        dc.SelectObject(ui::Pen{ui::PS_SOLID, 1, m_buttonShadow});
        dc.MoveTo(r.left + 2, r.top + 2);
        dc.LineTo(r.right - 2, r.top + 2);
        dc.SelectObject(ui::Pen{ui::PS_SOLID, 1, m_buttonHighlight});
        dc.MoveTo(r.left + 2, r.top + 3);
        dc.LineTo(r.right - 2, r.top + 3);
    } else if (record->code == kMenuBarEntryCode) {
        DrawMenuBarEntry(draw, *record);
    } else {
        DrawCommandItem(draw, *record);
    }
    dc.SelectObject(oldPen);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
    return true;
}

void CIconMenu::DrawMenuBarEntry(ui::DrawItemStruct& draw, const ItemRecord& record) {
    ui::DC& dc = *draw.dc;
    const bool selected = draw.item_state & ui::ODS_SELECTED;
    const bool disabled = draw.item_state & (ui::ODS_GRAYED | ui::ODS_DISABLED);
    ui::Rect text = draw.rc_item;
    dc.FillSolidRect(draw.rc_item, m_menu);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(disabled ? m_grayText : m_menuText);
    // A selected, enabled entry gets a frame with shadow first and highlight second, and its text
    // moves 2 pixels right and 1 down.
    if (selected && !disabled) {
        text.left += 2;
        text.right += 2;
        text.top += 1;
        text.bottom += 1;
        dc.Draw3dRect(draw.rc_item, m_buttonShadow, m_buttonHighlight);
    }
    dc.DrawText(record.text, text, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
}

void CIconMenu::DrawCommandItem(ui::DrawItemStruct& draw, const ItemRecord& record) {
    ui::DC& dc = *draw.dc;
    const ui::Rect& r = draw.rc_item;
    const bool selected = draw.item_state & ui::ODS_SELECTED;
    // A deactivated item (disabled, not grayed) cannot be chosen either: it is drawn disabled too.
    const bool disabled = draw.item_state & (ui::ODS_GRAYED | ui::ODS_DISABLED);
    const bool checked = draw.item_state & ui::ODS_CHECKED;
    const bool hasImage = record.image >= 0;
    // The picture cell is a square as wide as the item is high, and the text starts 1 pixel after
    // it: a 25-high item at left 0 has its cell up to 25 and its text from 26.
    const ui::Rect cell(r.left, r.top, r.left + r.Height(), r.bottom);
    ui::Rect text(cell.right + 1, r.top, r.right, r.bottom);

    // With a picture or a check mark the fill covers only the text area and leaves the cell to its
    // own frame; otherwise it starts 1 pixel in from the left.
    const ui::Rect fill = (hasImage || checked) ? text : ui::Rect(r.left + 1, r.top, r.right, r.bottom);
    if (selected) {
        dc.SetTextColor(m_highlightText);
        dc.SetBkColor(m_highlight);
        dc.FillSolidRect(fill, m_highlight);
    } else {
        dc.FillSolidRect(fill, m_menu);
        dc.SetTextColor(m_menuText);
    }
    dc.SetBkMode(ui::TRANSPARENT);

    if (hasImage) {
        const ui::Point at(cell.left + (cell.Width() - m_imageWidth) / 2, cell.top + (cell.Height() - m_imageHeight) / 2);
        // A raised frame marks a selected, enabled, unchecked picture; otherwise a frame in the
        // menu colour covers any earlier one.
        if (selected && !disabled && !checked) dc.Draw3dRect(cell, m_buttonHighlight, m_buttonShadow);
        else dc.Draw3dRect(cell, m_menu, m_menu);
        if (!disabled && checked) {
            m_checkImages.Draw(dc, kCheckCellImage, ui::Point(at.x - 2, at.y - 2), ui::ILD_TRANSPARENT);
            m_itemImages.Draw(dc, record.image, at, ui::ILD_TRANSPARENT);
        } else if (!disabled) {
            m_itemImages.Draw(dc, record.image, at, ui::ILD_NORMAL);
        } else {
            ui::DrawEmbossed(dc, m_itemImages, record.image, at);
        }
    } else if (checked) {
        const ui::Point at(cell.left + (cell.Width() - kCheckSize) / 2 - 2, cell.top + (cell.Height() - kCheckSize) / 2 - 2);
        m_checkImages.Draw(dc, kCheckMarkImage, at, ui::ILD_TRANSPARENT);
    }

    // Centres one text line vertically: a 25-high area with 16-high text moves the top down by 4.
    text.top += (text.Height() - dc.GetTextMetrics().height) / 2;
    text.left += 2;
    text.right -= kRightMargin;
    // Text after the first tab is drawn right-aligned on the same line; without a tab the whole
    // text is drawn left-aligned with tabs expanded.
    const std::size_t tab = record.text.find('\t');
    const auto drawText = [&](const ui::Rect& area) {
        if (tab == std::string::npos) {
            dc.DrawText(record.text, area, ui::DT_LEFT | ui::DT_EXPANDTABS);
            return;
        }
        dc.DrawText(record.text.substr(0, tab), area, ui::DT_LEFT | ui::DT_SINGLELINE);
        dc.DrawText(record.text.substr(tab + 1), area, ui::DT_RIGHT | ui::DT_SINGLELINE);
    };
    if (!disabled) {
        drawText(text);
    } else if (selected) {
        dc.SetTextColor(m_menu);
        drawText(text);
    } else {
        // Disabled and not selected: a highlight-coloured copy 1 pixel down and right, with the
        // grey text drawn over it, gives an engraved look.
        dc.SetTextColor(m_buttonHighlight);
        drawText(ui::Rect(text.left + 1, text.top + 1, text.right + 1, text.bottom + 1));
        dc.SetTextColor(m_grayText);
        drawText(text);
    }
}

bool CIconMenu::FindMnemonicItem(std::uint32_t character, unsigned, ui::Menu& menu, std::uint32_t& answer) {
    // Both sides are lower-cased, so typing 'V' finds "Sa&ve".
    const char32_t typed = char32_t(QChar::toLower(uint(character)));
    // The scan runs from the last item, so when two items share a mnemonic the lower one in the
    // menu is chosen.
    for (int position = menu.GetMenuItemCount() - 1; position >= 0; --position) {
        const unsigned state = menu.GetMenuState(unsigned(position), ui::MF_BYPOSITION);
        // Only owner-drawn items with a record of this menu are compared; separators and plain
        // items with id 0 are skipped.
        if ((state & ui::MF_SEPARATOR) || (!(state & ui::MF_POPUP) && menu.GetMenuItemID(position) == 0)) continue;
        if (!(state & ui::MF_OWNERDRAW)) continue;
        const ItemRecord* record = RecordOf(menu.GetItemData(position));
        if (!record) continue;
        if (const char32_t mnemonic = MnemonicOf(record->text); mnemonic != 0 && mnemonic == typed) {
            answer = ui::MakeMenuCharAnswer(ui::MNC_EXECUTE, unsigned(position));
            return true;
        }
    }
    return false;
}
