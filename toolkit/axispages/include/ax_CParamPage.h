// What the three axis pages share: a page is a table of controls, each with its map field, its conversion,
// its format and range and the moments it writes; the page builds its controls from the table, fills them
// from the map (mode 0), writes them into the map (mode 1) and runs their change handlers.
//
// Reading an edit is the dialog framework's data validation: text that is no integer (or no finite number for
// a real edit) or a value outside the control's range gives the framework's message, the focus goes back to
// the edit and the map keeps its value. While the user is typing, text that does not read yet is simply not
// written; the message comes when the edit is left. An edit whose text is still the text the last fill put
// there writes nothing, so that a value is never rounded to its display format by passing through.
#pragma once

#include <QWidget>

#include <map>
#include <span>

class CAxisTabDlg;
class QCheckBox;
class QComboBox;
class QLineEdit;

// How a control shows its field and what it stores.
enum ax_EKind : int {
    AX_COMBO,       // the selected index
    AX_COMBO_FROM1, // the selected index + 1; a stored 0 leaves the selection as it is
    AX_CHECK,       // 0.0 or 1.0
    AX_CHECK_INV,   // 1 - check
    AX_INT,         // an integer edit
    AX_REAL,        // a real edit
    AX_NAME,        // the axis name (the common page's own)
    AX_AXIS_NUMBER, // the axis number, shown read-only
};

// Where its double lies, for axis number a (1..32).
enum ax_EField : int {
    AX_BLOCK,    // value n of the axis's parameter block
    AX_PER_AXIS, // double n + a
    AX_SHARED,   // double n, one for every axis
    AX_NO_FIELD,
};

// When it writes (besides the kinds' own: a combo on selection, a check box on a click).
enum ax_EWrite : unsigned {
    AX_ON_CHANGE = 1u, // every text change (a combo's selection, a check box's click)
    AX_ON_LEAVE = 2u,  // the edit loses the focus
    AX_IN_WRITE = 4u,  // the page's write (mode 1)
};

struct ax_TControl {
    int id;
    const char* label; // "\n" between the template's two lines
    ax_EKind kind;
    ax_EField field;
    int n;                                   // see ax_EField
    unsigned write;                          // ax_EWrite bits
    std::span<const char* const> items = {}; // a combo's items, or the check box's own text
    const char* format = nullptr;            // a real's display format (the framework's "%.15g" when null)
    const char* enterFormat = nullptr;       // the text a real takes when Tab or Enter is pressed in it
    bool ranged = false;
    double low = 0.0, high = 0.0;
    int column = 0; // the template's column (0 left, 1 right)
};

class ax_CParamPage : public QWidget {
public:
    ax_CParamPage(CAxisTabDlg* tab, QWidget* parent, std::span<const ax_TControl> controls, int width,
                  int height);
    ~ax_CParamPage() override;

    // 0 fills the page from the map, 1 writes it into the map; any other mode does nothing.
    void vExchange(int mode);

    QWidget* opControl(int id) const;
    QLineEdit* opEdit(int id) const;
    QComboBox* opCombo(int id) const;
    QCheckBox* opCheck(int id) const;
    CAxisTabDlg* opTab() const { return m_pTab; }

protected:
    virtual void vFill();
    virtual void vWrite();
    virtual void vFillControl(const ax_TControl& c);
    // How a refused text is reported.
    enum EReport : int { kSilent, kMessage, kMessageAndFocus };
    // Stores what the control holds into its field: false when the text is refused (reported as `report`
    // says) or there is no field.
    virtual bool bStore(const ax_TControl& c, EReport report);
    // After a handler has stored the control's value (the page's follow-ups).
    virtual void vStored(int id) { (void)id; }
    // Every text change of an edit, also the ones a fill makes (after any store).
    virtual void vTextChanged(int id) { (void)id; }

    int nAxis() const;
    double* pdField(const ax_TControl& c) const; // null without an axis number or a field
    const ax_TControl* opRow(int id) const;
    // Puts a text into an edit as a fill does (no handler stores it).
    void vSetFilledText(QLineEdit* edit, const QString& text);
    void vModified() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CAxisTabDlg* m_pTab;
    bool m_bFilling = false;

private:
    void vBuild();
    void vLeave(const ax_TControl& c);
    void vHandle(const ax_TControl& c);
    bool bRead(const ax_TControl& c, double& value, EReport report);
    // Puts back the value the edit's field had at its fill when typing has stored another since.
    void vUndoTyping(const ax_TControl& c);

    // Per edit: the text the last fill (or settled store) put there, the field's value then, and whether a
    // text change has stored another value since.
    struct TSettled {
        QString text;
        double value = 0.0;
        bool hasValue = false;
        bool typed = false;
    };
    std::span<const ax_TControl> m_controls;
    std::map<int, QWidget*> m_widgets;
    std::map<int, TSettled> m_settled;
    bool m_bRefusing = false;
};
