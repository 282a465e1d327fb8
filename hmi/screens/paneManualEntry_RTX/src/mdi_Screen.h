// The MDI screen: the MDI program in an editor, the input line below it, the cycle tracking and the text
// source the MDI block feeder reads.
#pragma once

#include "PA_IEditorText.h"
#include "ScreenPlugin.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MAP_CMapMnger;

class pe_CEditMain;

namespace mdi {

inline constexpr int kdInputLine = 10944; // MDI input-line switch: 1 adds the input line
inline constexpr int kbAutoWord = 18080;  // signal word of channel 0 with the automatic-operation bit
inline constexpr int kBitAutoRunning = 2; // set while a program (AUTO or MDI) runs
inline constexpr int kSelectMax = 300;    // characters of the executed line selected at most
inline constexpr int kInputControlId = 8614;
inline constexpr int kSoftKeyMoveCursor =
    2; // run-time index of the F3 soft key (the screen's own keys from 0)

// Formats a typed line: a blank before a letter A-Z after a digit or a period, CR LF after every ';'.
std::string sFormatInput(const std::string& typed);
// The editor's new text with the formatted input appended (unchanged for an empty input).
std::string sAppendInput(const std::string& text, const std::string& input);

// The copy of the editor's text the feeder reads from its own thread.
class CTextSource : public PA_IEditorText {
public:
    void vSetText(const std::string& text); // GUI thread, on every change
    void PA_vSnapshot(std::vector<PA_TEditorLine>& lines) const override;

private:
    mutable std::mutex m_oLock; // held only while the copy is swapped or copied
    std::vector<PA_TEditorLine> m_aLines;
};

class CScreen;

// The input line: keys passed to the host window, Enter appends to the MDI program.
class mdi_CInputEdit : public QLineEdit {
public:
    mdi_CInputEdit(QWidget* parent, CScreen* screen);
    int m_nHidden = 0; // 1 while the screen keeps it hidden during a cycle

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool bForward(const QKeyEvent* e, bool down);
    CScreen* m_opScreen;
};

class CScreen {
public:
    CScreen(QWidget* host, MAP_CMapMnger* map, int large, int lang, bool inputLine);
    ~CScreen();
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    void vShow();
    void vHide();
    void vRefresh();
    void vPaint(OD_CDC* dc);
    LPARAM lWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void vEnter(); // Enter in the input line
    void vPublish();

    pe_CEditMain* opEditor() const { return m_opEditor.get(); }
    mdi_CInputEdit* opInput() const { return m_opInput; }
    QLabel* opInputCaption() const { return m_opCaption; }
    QLabel* opFrameBox() const { return m_opFrameBox; }
    CTextSource& tSource() { return m_tSource; }
    int nEditorFocus() const { return m_nEditorFocus; }

private:
    void vRestoreEdit();
    void vShowInput(bool show);
    static constexpr std::uint32_t kNoLine = 0xFFFFFFFF; // the map's line is no number: nothing selected
    std::uint32_t ulMdiLine();
    void vSelectLine(std::uint32_t line);
    void vSyncSource();
    std::string sEditorText() const; // lines ending CR LF as in the program

    MAP_CMapMnger* m_opMap;
    int m_nLarge, m_nLang;
    std::unique_ptr<pe_CEditMain> m_opEditor;
    QPointer<mdi_CInputEdit> m_opInput;
    QPointer<QLabel> m_opFrameBox, m_opCaption;
    QFont m_oInputFont;
    CTextSource m_tSource;
    int m_nLastRunning = 0;
    std::uint32_t m_ulLastLine = 0;
    int m_nEditorFocus = 0;
};

} // namespace mdi
