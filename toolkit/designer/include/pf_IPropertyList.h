// The rows of the toolkit's two-column property grid as its owners fill and read them: the object property
// window's pages (a drawing object or the screen page) and the screen transition dialog. The grid control
// (CPropertyListBox) implements it; the pages' tests use a plain list of rows.
#pragma once

#include "ScreenPlugin.h" // COLORREF, OD_TLogFont

#include <string>
#include <vector>

// The grid to its owner when a row's value changed (wParam the row, lParam its kind), and the object property
// window to the main frame when it closed (wParam its dialog id).
inline constexpr UINT WM_PROPERTY_CHANGED = WM_USER + 10087;
inline constexpr UINT WM_PROPERTY_CLOSED = WM_USER + 100;

// Row kinds. 7 and 9 have no editor and are never used; a kind above 10 is refused.
enum pf_EPropertyKind : int {
    PF_PROP_TEXT = 1,
    PF_PROP_TOGGLE = 2, // value "off!on", current 0 or 1
    PF_PROP_COLOR = 3,
    PF_PROP_FONT = 4,
    PF_PROP_FILE = 5, // value "name!filter"
    PF_PROP_READONLY = 6,
    PF_PROP_CHOICE = 8, // value "a!b!c", current 0-based
    PF_PROP_HEADER = 10,
};

// Label alignment of a row (single line, vertically centred).
enum pf_EPropertyAlign : int { PF_ALIGN_LEFT = 0, PF_ALIGN_CENTER = 1, PF_ALIGN_RIGHT = 2 };

class pf_IPropertyList {
public:
    virtual ~pf_IPropertyList() = default;

    // Each returns 1 when the row was added as the next row, 0 when it was refused.
    virtual int AddItem(const std::string& label, int kind, const std::string& value, int current = 0,
                        int alignment = PF_ALIGN_LEFT, int editable = 0, int sorted = 0) = 0;
    virtual int AddColorItem(const std::string& label, COLORREF colour, int alignment = PF_ALIGN_LEFT) = 0;
    virtual int AddFontItem(const std::string& label, const OD_TLogFont& font,
                            int alignment = PF_ALIGN_LEFT) = 0;
    virtual int AddHeaderItem(const std::string& label, const std::string& value, COLORREF back,
                              COLORREF text, int alignment = PF_ALIGN_LEFT) = 0;

    // Each returns false and leaves the output alone when the row does not exist or has another kind.
    virtual bool GetItemText(int row, std::string& text) const = 0;                    // kinds 1, 5, 6, 10
    virtual bool GetItemCheck(int row, unsigned char& on) const = 0;                   // kind 2
    virtual bool GetItemColor(int row, COLORREF& colour) const = 0;                    // kind 3
    virtual bool GetItemFont(int row, OD_TLogFont& font) const = 0;                    // kind 4
    virtual bool GetItemChoices(int row, std::vector<std::string>& entries) const = 0; // kind 8, appended
    // Any kind: the current entry, and for a choice row with a text wanted also its text.
    virtual bool GetItemChoice(int row, int& index, std::string* text = nullptr) const = 0;

    virtual int GetCount() const = 0;
    virtual void ResetItems() = 0;
};
