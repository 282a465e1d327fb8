// The ladder monitor screen: the PLC program the shell loaded, shown read-only in a ladder view with the
// live state of every contact and operand, two soft keys (F3 the element-display options, F5 the find
// keypad) and the search of the host's input line. It never saves the program and never writes to the maps.
#pragma once

#include "LadderView.h"

#include "scf_Frame.h"

#include <QDialog>

#include <cstddef>
#include <memory>
#include <string>

class QLineEdit;

namespace rm {

// The view's rectangle in small-layout pixels (left, top, right, bottom).
inline constexpr int kViewLeft = 10, kViewTop = 76, kViewRight = 630, kViewBottom = 413;
inline constexpr int kViewId = 1;
// Soft-key fields of the captions.
inline constexpr int kOptionKeyField = 2, kFindKeyField = 4;
// The last search text's field: 31 characters and the terminating zero.
inline constexpr std::size_t kSearchCap = 32;
// The keypad's edit field takes at most this many characters.
inline constexpr int kKeypadTextMax = 255;

// The find keypad (dialog 12000): an edit field 1000 and buttons that type into it.
class CFindKeypad : public QDialog {
public:
    static constexpr int kDialogId = 12000, kEditId = 1000;
    static constexpr int kEnter = 12020, kCancel = 12024, kNext = 12025, kBackspace = 12009;
    explicit CFindKeypad(QWidget* parent);
    std::string text() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* m_opEdit = nullptr;
};

class CScreen {
public:
    CScreen(const scf::TModule& module);
    ~CScreen();
    CLadderView& view() { return *m_opView; }
    void vShow();
    void vHide();
    void vRefresh();
    void vPaint(OD_CDC* dc);
    int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A text of the host's input line or the keypad: the next match when it is the last one searched.
    void vKeyData(const char* text);
    const char* pszLastSearch() const { return m_szLastSearch; }

private:
    void vFindKeypad();
    scf::TModule m_tModule;
    std::unique_ptr<CLadderView> m_opView;
    char m_szLastSearch[kSearchCap] = {};
};

// The ladder program's path at its place in the system map, read with the map's byte reads: empty when its
// 400 bytes hold no terminator.
std::string sLadderPath(const MAP_TData& map);

} // namespace rm
