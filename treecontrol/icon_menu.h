// The owner-drawn icon menu of a window: every item of the owner's popup menus becomes an
// owner-drawn item whose icon is chosen by the high word of its command id, separators are
// drawn as etched lines, checked items show check images, and "&" mnemonics keep working. It
// knows nothing of the database or the tree; its owner forwards five menu messages to it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/bitmap.h"
#include "ui/color.h"
#include "ui/drawing_tools.h"
#include "ui/image_list.h"

namespace ui {
class Menu;
struct DrawItemStruct;
struct MeasureItemStruct;
}  // namespace ui

class CIconMenu {
public:
    // Codes of the items that carry no command.
    static constexpr int kSeparatorCode = -3;
    static constexpr int kSubmenuCode = -2;
    static constexpr int kMenuBarEntryCode = -4;

    // Check images: a check mark in a sunken cell (0 and 1), an empty sunken cell (2 and 3).
    static constexpr int kCheckSize = 19;
    static constexpr int kCheckMarkImage = 0;
    static constexpr int kCheckCellImage = 2;

    // One owner-drawn item: its image, its command id or code, and its whole text.
    struct ItemRecord {
        int image = -1;  // -1: a command without an image; the code itself for the negative codes
        int code = 0;
        std::string text;
    };

    CIconMenu();
    virtual ~CIconMenu();
    CIconMenu(const CIconMenu&) = delete;
    CIconMenu& operator=(const CIconMenu&) = delete;

    // The icon strip of a resource: FALSE when the resource is missing or the list cannot be made.
    bool LoadIconStrip(int resourceId);
    // A toolbar description (version, button width, button height, count, then count ids, all
    // 16-bit) and the strip of its buttons' pictures, light grey (0xC0C0C0) transparent.
    bool LoadIconStrip(std::span<const std::uint16_t> toolbar, const ui::Bitmap& strip);

    // Makes the menu's items owner-drawn; items already owner-drawn are left as they are.
    void ConvertToOwnerDraw(ui::Menu& menu);
    // TRUE when the record is a menu item's (handled), FALSE for the owner's default handling.
    bool MeasureMenuItem(ui::MeasureItemStruct& measure);
    bool DrawMenuItem(ui::DrawItemStruct& draw);
    // TRUE when an item's mnemonic is the character; the answer then executes that item.
    bool FindMnemonicItem(std::uint32_t character, unsigned flags, ui::Menu& menu, std::uint32_t& answer);

    // The image index for a command id: the strip's image of the id's high word, -1 for none.
    int ImageForCommand(unsigned commandId) const;

    // The popup flag: set by WM_INITMENUPOPUP, cleared by WM_INITMENU (the owner sets it).
    void SetPopupFlag(bool popup) { m_popup = popup; }
    bool PopupFlag() const { return m_popup; }

    // The records of the items converted since the menus were last rebuilt. A menu whose items
    // are all removed no longer points to them: the owner releases them when it rebuilds its
    // menu, so they do not pile up at every showing.
    const std::vector<std::unique_ptr<ItemRecord>>& Records() const { return m_records; }
    void ReleaseRecords() { m_records.clear(); }

    const ui::ImageList& ItemImages() const { return m_itemImages; }
    const ui::ImageList& CheckImages() const { return m_checkImages; }
    const ui::Font& MenuFont() const { return m_menuFont; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }

private:
    void LoadMenuColors();
    ItemRecord* AddItemRecord(const std::string& text, int code);
    ItemRecord* RecordOf(std::uintptr_t data) const;
    void DrawMenuBarEntry(ui::DrawItemStruct& draw, const ItemRecord& record);
    void DrawCommandItem(ui::DrawItemStruct& draw, const ItemRecord& record);

    // The system colours, read once.
    ui::COLORREF m_menuText = 0;
    ui::COLORREF m_highlightText = 0;
    ui::COLORREF m_buttonFace = 0;
    ui::COLORREF m_menu = 0;
    ui::COLORREF m_highlight = 0;
    ui::COLORREF m_buttonHighlight = 0;
    ui::COLORREF m_buttonShadow = 0;
    ui::COLORREF m_grayText = 0;

    ui::Font m_menuFont;
    int m_imageWidth = 20;
    int m_imageHeight = 20;
    ui::ImageList m_itemImages{20, 20};
    ui::ImageList m_checkImages{kCheckSize, kCheckSize};
    std::vector<std::unique_ptr<ItemRecord>> m_records;
    std::vector<std::pair<int, int>> m_idToImage;  // (image index, toolbar id)
    bool m_popup = false;
};
