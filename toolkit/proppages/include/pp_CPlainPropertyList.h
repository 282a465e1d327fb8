// A plain property grid: the rows of pf_IPropertyList drawn as label and value, one row selectable, and its
// values changed through calls (no in-place editors). The object property window uses it until it is given
// the toolkit's own grid control; tests use it to play the user (set a row's value, which tells the owner as
// the grid does: queued, with the row and its kind).
//
// It takes and refuses rows as the grid does: a kind above 10 (or 7, 9), a toggle or file value that does
// not split at "!" into exactly two parts, a current entry outside the entries.
#pragma once

#include "pf_IPropertyList.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class pp_CPlainPropertyList : public QWidget, public pf_IPropertyList {
public:
    explicit pp_CPlainPropertyList(QWidget* parent = nullptr);

    int AddItem(const std::string& label, int kind, const std::string& value, int current = 0,
                int alignment = PF_ALIGN_LEFT, int editable = 0, int sorted = 0) override;
    int AddColorItem(const std::string& label, COLORREF colour, int alignment = PF_ALIGN_LEFT) override;
    int AddFontItem(const std::string& label, const OD_TLogFont& font,
                    int alignment = PF_ALIGN_LEFT) override;
    int AddHeaderItem(const std::string& label, const std::string& value, COLORREF back, COLORREF text,
                      int alignment = PF_ALIGN_LEFT) override;
    bool GetItemText(int row, std::string& text) const override;
    bool GetItemCheck(int row, unsigned char& on) const override;
    bool GetItemColor(int row, COLORREF& colour) const override;
    bool GetItemFont(int row, OD_TLogFont& font) const override;
    bool GetItemChoices(int row, std::vector<std::string>& entries) const override;
    bool GetItemChoice(int row, int& index, std::string* text = nullptr) const override;
    int GetCount() const override { return static_cast<int>(m_rows.size()); }
    void ResetItems() override;

    // Where a change goes (row, kind); queued on the receiver's thread, dropped when receiver is gone.
    void vSetNotify(QObject* receiver, std::function<void(int row, int kind)> notify);

    // ---- what the user does (each tells the owner, queued; false for a missing row of another kind) ----
    bool bEditText(int row, const std::string& text); // text and file rows
    bool bChoose(int row, int index);                 // choice and toggle rows
    bool bPickColor(int row, COLORREF colour);
    bool bPickFont(int row, const OD_TLogFont& font);

    // ---- what it shows ----
    std::string sLabel(int row) const;
    int nKind(int row) const;
    // The value cell's text: text rows their value, toggle and choice rows the current entry, a colour row
    // "(r,g,b)", a font row its face name, a file row its file name.
    std::string sShown(int row) const;
    // The row whose label is this (the first one), -1 when none.
    int nFind(const std::string& label) const;
    int nSelected() const { return m_nSelected; }
    void vSelect(int row);

    static constexpr int kRowHeight = 16;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    struct Row {
        std::string label;
        int kind = 0;
        int alignment = 0;
        int current = 0;
        std::vector<std::string> values;
        COLORREF colour = 0;
        OD_TLogFont font{};
    };
    bool bValid(int row, int kind) const;
    void vNotify(int row);

    std::vector<Row> m_rows;
    int m_nSelected = -1;
    int m_nLabelWidth = 0;
    QObject* m_pReceiver = nullptr;
    std::function<void(int, int)> m_fnNotify;
};
