// The editor's modal dialogs (grid, scale, copy, delete, go to, find, replace, edge options, address editor
// and its input, address shift) and the edge info bar. Every control carries its dialog id as its object
// name ("1002", ...), so that hosts and tests find it; pressing OK keeps the values, Cancel discards them.
#pragma once

#include "LadderDefs.h"
#include "LadderSymbolList.h"

#include <QDialog>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;
class QRadioButton;
class QTreeWidget;
class QVBoxLayout;
class LadderEditManager;
class LadderEdgeEnt;

// The dialogs' common parts: controls named by id, integer and number fields checked against their ranges
// when OK is pressed (out of range keeps the dialog open with the standard message).
class LadderDialog : public QDialog {
public:
    explicit LadderDialog(QWidget* parent, const QString& caption);
    // A control by id; null when the dialog has none.
    template <class T> T* control(int id) const { return findChild<T*>(QString::number(id)); }

protected:
    QVBoxLayout* box() const;
    QLineEdit* lineEdit(int id, bool readOnly = false);
    QComboBox* combo(int id, bool editable);
    QCheckBox* check(int id, const QString& text);
    QRadioButton* radio(int id, const QString& text);
    QPushButton* button(int id, const QString& text);
    void intRange(QLineEdit* field, long low, long high) { ints_.push_back({field, low, high}); }
    void realRange(QLineEdit* field, double low, double high) { reals_.push_back({field, low, high}); }
    // The fields' values within their ranges; false after the standard message for the first that is not.
    bool validate();
    // The OK and Cancel buttons (ids 1 and 2) in a row.
    QWidget* okCancel(const QString& ok = "확인", const QString& cancel = "취소");

private:
    struct IntField {
        QLineEdit* field;
        long low, high;
    };
    struct RealField {
        QLineEdit* field;
        double low, high;
    };
    std::vector<IntField> ints_;
    std::vector<RealField> reals_;
};

// 131: grid settings.
class LadderGridDialog : public LadderDialog {
public:
    LadderGridDialog(QWidget* parent, int columns, int rows, bool showGrid);
    int columns() const;
    bool showGrid() const;
    void accept() override;
};

// 132: the zoom.
class LadderScaleDialog : public LadderDialog {
public:
    LadderScaleDialog(QWidget* parent, float zoom);
    float zoom() const;
    void accept() override;
};

// 134 copy and 135 delete: start and end rung (and, deleting, whether the rows go too). The values last
// for the process; OK keeps what was entered for the next time.
struct LadderRangeValues {
    int start = 0, end = 0;
    bool removeRows = false;
};
LadderRangeValues& LadderCopyValues();
LadderRangeValues& LadderDeleteValues();
class LadderRangeDialog : public LadderDialog {
public:
    LadderRangeDialog(QWidget* parent, bool deleting);
    void accept() override;

private:
    bool deleting_;
};

// 136: go to a rung or a step (number and choice last for the process).
struct LadderGotoValues {
    int number = 0;
    int byStep = 0; // 0 rung, 1 step
};
LadderGotoValues& LadderGotoRemembered();
class LadderGotoDialog : public LadderDialog {
public:
    explicit LadderGotoDialog(QWidget* parent);
    void accept() override;
};

// 137: find, with the history of earlier search texts.
class LadderFindDialog : public LadderDialog {
public:
    LadderFindDialog(QWidget* parent, const std::vector<std::string>& history, const std::string& text);
    std::string text() const;
    void accept() override;
};

// 138: replace, built over the manager it searches in; its two histories last for the process.
class LadderReplaceDialog : public LadderDialog {
public:
    LadderReplaceDialog(QWidget* parent, LadderEditManager& manager);
    static std::vector<std::string>& findHistory();
    static std::vector<std::string>& replaceHistory();
    // The buttons' actions: 1 when something was found (find next) or changed (replace); the count
    // changed (replace all).
    int findNext();
    int replaceOne();
    int replaceAll();

private:
    bool texts(std::string& from, std::string& to);
    void remember(const std::string& from, const std::string& to);
    LadderEditManager& manager_;
};

// 140: edge options: the contact display mode and the two edge display flags. Alt cancels it.
class LadderEdgeOptionsDialog : public LadderDialog {
public:
    // Radio order and the display mode each gives.
    static constexpr int kModes[] = {kLadderShowSymbol, kLadderShowAddress, kLadderShowRelay,
                                     kLadderShowSymbol | kLadderShowAddress,
                                     kLadderShowRelay | kLadderShowAddress};
    LadderEdgeOptionsDialog(QWidget* parent, int mode, int flags);
    int mode() const;
    int flags() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// 142: one address definition.
class LadderAddressInputDialog : public LadderDialog {
public:
    // Empty (both uses, 16 bits) without a record to start from.
    LadderAddressInputDialog(QWidget* parent, const LadderAddressDef* start);
    // The record entered; false (with the message) when a code is no hexadecimal byte or a number no
    // 16-bit number.
    bool record(LadderAddressDef& out, std::string& message) const;
    void accept() override;
};

// 141: the address definitions as a list; OK gives them back (the manager writes them to the file).
class LadderAddressEditorDialog : public LadderDialog {
public:
    LadderAddressEditorDialog(QWidget* parent, const LadderAddressDefList& defs);
    const LadderAddressDefList& definitions() const { return defs_; }
    int selected() const { return selected_; }
    void select(int row);
    void add();
    void modify();
    void remove();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void rebuild();
    LadderAddressDefList defs_;
    QTreeWidget* list_ = nullptr;
    int selected_ = -1;
};

// 148: address shift: start, end and target start, the target end shown once the form is valid.
class LadderShiftDialog : public LadderDialog {
public:
    LadderShiftDialog(QWidget* parent, const LadderAddressDefList& defs);
    std::string start() const;
    std::string end() const;
    std::string target() const;
    bool moveComments() const;
    // Checks the form as typed; the message (or the target end) shown; true when valid.
    bool checkForm();
    void accept() override;

private:
    void changed(int id);
    const LadderAddressDefList& defs_;
};

// The edge info bar: address, symbol, relay comment and coil comment of the element under the cursor.
class CEdgeInfoBar : public QWidget {
public:
    static constexpr int kDialogId = 102, kControlId = 103;
    explicit CEdgeInfoBar(QWidget* parent = nullptr);
    // Builds the bar's fields in the parent; non-zero on success.
    int Create(QWidget* parent, unsigned style);
    void setEdgeInfo(const char* address, const char* symbol, const char* relayComment,
                     const char* coilComment);
    void setAddress(LadderSymbolList* list, const char* address);
    void setEdge(LadderSymbolList* list, LadderEdgeEnt* edge);
    QString field(int id) const;

private:
    QLineEdit* fields_[4] = {};
};
// Registers the one bar every view updates (null: none); returns it.
CEdgeInfoBar* lvxSetEdgeInfoBar(CEdgeInfoBar* bar);
CEdgeInfoBar* lvxGetEdgeInfoBar();
