// The toolkit's two-column property grid: a list whose rows show a label on the left and a value on the
// right, drawn by the grid itself, with an in-place editor for the selected row (edit box, colour, font and
// file buttons, drop-down arrow and list). It knows nothing of what the rows describe: the owner fills it,
// receives WM_PROPERTY_CHANGED (pf_PropertyMessage.h, posted to the grid's parent) when the operator changes
// a value, and reads the row back through the getters.
#pragma once

#include "pf_IPropertyList.h"
#include "pf_PropertyMessage.h"

#include <QFont>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class pf_CColourPopup;

// One row. Text, read-only and header rows hold one value; toggle rows the texts of state 0 and 1; file
// rows the file name and the file-type filter; choice rows their entries.
struct PropertyItem {
    int nKind = 0;
    int nLabelWidth = 0; // the label's width in the bold font, pixels
    int nAlignment = PF_ALIGN_LEFT;
    int nCurrent = 0; // toggle and choice rows: the entry shown (0-based)
    int bEditable = 0;
    int bSorted = 0;
    OD_TLogFont lfFont{};  // font rows
    COLORREF crColour = 0; // colour rows
    std::vector<std::string> astrValues;
};

// What the file command asks of the open-file dialog.
struct pf_TFileDialogRequest {
    std::string sInitialName; // "*." and the extension of the current name
    std::string sFilter;      // the row's filter as the dialog takes it ("Bitmap (*.bmp);;All (*.*)")
    std::string sFolder;      // the folder of the current name, empty when it names none
};

// In-place editors' ids (a child's resource id, OD_nGetResourceId).
enum pf_EPropertyEditorId : int {
    PF_ID_EDIT = 1,
    PF_ID_COLOR_BUTTON = 3,
    PF_ID_FONT_BUTTON = 4,
    PF_ID_FILE_BUTTON = 5,
    PF_ID_ARROW_BUTTON = 7,
    PF_ID_DROPDOWN = 8,
};

class CPropertyListBox : public QListWidget, public pf_IPropertyList {
public:
    explicit CPropertyListBox(QWidget* parent = nullptr);
    ~CPropertyListBox() override;
    CPropertyListBox(const CPropertyListBox&) = delete;
    CPropertyListBox& operator=(const CPropertyListBox&) = delete;

    // ---- appearance ----
    // The normal font (the owner's); the bold font is made from it with weight 700; rows its height + 2.
    void SetListFont(const QFont& font);
    void SetGridPen(COLORREF colour, Qt::PenStyle style);
    void SetValueBackColor(COLORREF colour);
    void SetSelectedBackColor(COLORREF colour);
    void SetEditBackColor(COLORREF colour);
    COLORREF m_crValueText;
    COLORREF m_crEditText;
    int m_bBoldSelected = 0;

    // ---- rows (pf_IPropertyList) ----
    int AddItem(const std::string& label, int kind, const std::string& value, int current = 0,
                int alignment = PF_ALIGN_LEFT, int editable = 0, int sorted = 0) override;
    int AddColorItem(const std::string& label, COLORREF colour, int alignment = PF_ALIGN_LEFT) override;
    int AddFontItem(const std::string& label, const OD_TLogFont& font,
                    int alignment = PF_ALIGN_LEFT) override;
    int AddHeaderItem(const std::string& label, const std::string& value, COLORREF back, COLORREF text,
                      int alignment = PF_ALIGN_LEFT) override;
    // A choice row from its entries as they are (an entry may hold "!"); refused as AddItem refuses.
    int AddChoiceItem(const std::string& label, const std::vector<std::string>& entries, int current = 0,
                      int alignment = PF_ALIGN_LEFT, int editable = 0, int sorted = 0);

    bool GetItemText(int row, std::string& text) const override;
    bool GetItemCheck(int row, unsigned char& on) const override;
    bool GetItemColor(int row, COLORREF& colour) const override;
    bool GetItemFont(int row, OD_TLogFont& font) const override;
    bool GetItemChoices(int row, std::vector<std::string>& entries) const override;
    bool GetItemChoice(int row, int& index, std::string* text = nullptr) const override;
    int GetCount() const override { return static_cast<int>(m_apItems.size()); }
    // Frees every row and empties the list, so that the owner may fill it again.
    void ResetItems() override;

    // ---- what the grid shows ----
    std::string sValueText(int row) const; // the value cell's text ("" for a colour row)
    const PropertyItem* pItem(int row) const;
    int nLabelColumnWidth() const { return m_nLabelColumnWidth; }
    int nRowHeight() const { return m_nRowHeight; }
    QRect rcValueCell(int row) const; // the row's value cell in the viewport, empty for a missing row
    QLineEdit* pEditBox() const { return m_pEdit; }
    QPushButton* pButton(int id) const; // colour, font, file or arrow button, once made
    QListWidget* pDropDown() const { return m_pDropDown; }
    pf_CColourPopup* pColourPopup() const; // the open colour pop-up, null when none

    // The font and file commands ask through these (tests answer them); by default QFontDialog and
    // QFileDialog. Each returns true with the choice filled in, false when the operator cancelled.
    std::function<bool(QWidget* parent, OD_TLogFont& font)> m_fnFontDialog;
    std::function<bool(QWidget* parent, const pf_TFileDialogRequest& request, std::string& path)>
        m_fnFileDialog;

    // The commands a double-click or an editor's button runs on the selected row.
    void vColourCommand();
    void vFontCommand();
    void vFileCommand();
    void vOpenDropDown();

    // Drawing of one row, also for tests that record it (the delegate calls it).
    void vDrawRow(QPainter* painter, const QRect& rect, int row, bool selected) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    PropertyItem* pItemAt(int row);
    int nAddRow(const std::string& label, std::unique_ptr<PropertyItem> item, int current);
    void vMakeEditor(int kind);
    void vHideEditors();
    void vOnSelectionChange(int row);
    void vCommitEdit(QWidget* newFocus);
    void vPickFromDropDown(int entry);
    void vPost(int row, int kind);
    void vApplyRowHeight();

    class RowDelegate;
    int m_nLabelColumnWidth = 0;
    int m_bTextChanged = 0;
    COLORREF m_crGrid, m_crValueBack, m_crLabelText, m_crSelectedBack, m_crEditBack, m_crHeaderText = 0,
                                                                                     m_crHeaderBack;
    Qt::PenStyle m_nGridStyle = Qt::SolidLine;
    QFont m_fontNormal, m_fontBold;
    int m_nRowHeight = 16;

    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pColourButton = nullptr;
    QPushButton* m_pFontButton = nullptr;
    QPushButton* m_pFileButton = nullptr;
    QPushButton* m_pArrowButton = nullptr;
    QListWidget* m_pDropDown = nullptr;
    QPointer<pf_CColourPopup> m_pColourPopup;
    bool m_bFillingDropDown = false;

    std::vector<std::unique_ptr<PropertyItem>> m_apItems;
    int m_nCurrentRow = -1; // the selected row the editors serve
    int m_nEditRow = -1;    // the row whose text the edit box holds
    std::optional<COLORREF> m_oPendingColour;
    std::optional<OD_TLogFont> m_oPendingFont;
};
