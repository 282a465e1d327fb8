// What the system, process and settings pages share: the page base over the project's private map, the
// integer edit with the dialog framework's validation, the up-down buttons beside it, and combo filling.
#pragma once

#include "pf_CProject.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QTabBar;
class QCheckBox;
class QLabel;
class QString;

// The application's title: the caption of the dialog framework's own messages.
inline constexpr const char* sp_kAppTitle = "PanelForge";

// The framework's messages of a refused edit (the texts every dialog of the system uses).
inline constexpr const char* sp_kNotInteger = "Please enter an integer.";
inline constexpr const char* sp_kIntegerRange = "Please enter an integer between %1 and %2.";

// An integer as the dialog framework reads an edit: optional blanks, an optional sign, decimal digits,
// optional blanks, and nothing else; no value outside the 32-bit range.
std::optional<int> sp_onParseInteger(const QString& text);

// Marks the document modified after a page changed the map, so that closing the toolkit asks to save the
// parameters: the screen set's document, when the project has one.
void sp_vMarkModified(pf_CProject& project);

// Sets the combo to the index a float64 holds (truncated toward zero); an index the combo has no item for
// leaves it without a selection. Programmatic selections send no change signal: a page's handlers connect
// to currentIndexChanged and so see the user's selections only.
void sp_vSelectIndex(QComboBox* combo, double value);
void sp_vSetIndex(QComboBox* combo, int index);
// A check box's state from the float64 it stores (inverted: the double holds 1 - check): checked when the
// value truncated toward zero is 1 (inverted: 0).
void sp_vSetCheck(QCheckBox* check, double value, bool inverted);
double sp_dCheckValue(bool checked, bool inverted);

// An edit of an integer. Leaving it (Tab, a click elsewhere) checks the text: text that is no integer, or
// a value outside the range, brings the framework's message, puts the focus back and keeps the last
// accepted value; an accepted value is shown again as "%d" and, when the user changed the text, handed to
// m_fnAccepted. The window losing its activation or a popup opening checks nothing.
class sp_CIntEdit : public QLineEdit {
public:
    sp_CIntEdit(int id, QWidget* parent);
    void vSetRange(int low, int high);
    bool bHasRange() const { return m_bRange; }
    int nLow() const { return m_nLow; }
    int nHigh() const { return m_nHigh; }
    // Shows the value without handing it on.
    void vShow(int value);
    // Checks the text as leaving does: the value, or nothing (the message shown, the focus back).
    std::optional<int> onCheck();
    std::function<void(int)> m_fnAccepted;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool m_bRange = false;
    int m_nLow = 0, m_nHigh = 0;
    bool m_bChecking = false; // the message box of a refusal takes the focus
};

// The up-down buttons of an integer edit (its buddy): a click steps the value within the edit's range and
// then counts as leaving the edit, so a stepped value is stored as a typed one is. They take no focus.
class sp_CUpDown : public QWidget {
public:
    sp_CUpDown(int id, sp_CIntEdit* buddy, QWidget* parent);
    void vStep(int delta);

private:
    sp_CIntEdit* m_pBuddy;
};

// A page or tab dialog over the project's private system map.
class sp_CPage : public QWidget, public pf_IParamPage {
public:
    sp_CPage(int id, pf_CProject& project, QWidget* parent);
    pf_CProject& project() const { return m_project; }
    MAP_TData& map() const { return *m_project.tpMap(); }
    double& d(int index) const;

protected:
    // Controls with their resource ids; a label beside each row.
    QComboBox* opCombo(int id, const std::vector<const char*>& items);
    QCheckBox* opCheck(int id, const char* text);
    sp_CIntEdit* opIntEdit(int id);
    QLabel* opLabel(const char* text);
    void vModified() { sp_vMarkModified(m_project); }

private:
    pf_CProject& m_project;
};

// The tab control of a tab dialog: a tab bar along the dialog's top with a frame beneath it, the dialog's
// pages placed inside at (20, 40).
QTabBar* sp_opTabControl(QWidget* dialog, int id, std::initializer_list<const char*> items);
