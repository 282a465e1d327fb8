// The NC block display: the program lines around the executing block read straight from the program
// file, the executing line selected, the line number and block text in two captions and the position in
// the file as a progress bar. The caller decides when to refresh and where the numbers come from.
#pragma once

#include <QBrush>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <cstdint>
#include <string>

#include "bd_CListBox.h"
#include "bd_CProgressCtrl.h"

// The block caption: an edit that takes no caret from the mouse.
class bd_CEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
};

// The scale function of the layouts: v in the small layout, trunc(v x 1.25 + 0.5) in the large one.
int bd_nScale(int v);

class bd_CMain {
public:
    // Resource identifiers of the child windows.
    static constexpr int kIdBlockCaption = 272;
    static constexpr int kIdProgress = 273;

    bd_CMain();
    virtual ~bd_CMain();
    bd_CMain(const bd_CMain&) = delete;
    bd_CMain& operator=(const bd_CMain&) = delete;

    void bd_vInit(QWidget* parent, int rows, int left, int top, int width, int captionLeft, int captionLift,
                  int lineCaptionWidth, int blockCaptionRight, unsigned long textColour,
                  unsigned long bkColour, int rowHeight, int withCaptions, int withProgress, int largeLayout);
    void bd_vSetFont(int height, int weight, int charSet, const char* face);
    // For the host's colour message of the list box: black on white in the display font.
    void bd_vSetDispColor(QWidget* list);
    void bd_vSelect(const char* name, unsigned long line, long offset);
    void bd_vRefresh(const char* name, unsigned long line, long offset);
    void bd_vSetFullPath(const char* programFolder, const char* systemFolder, int noMacroFolder);
    void bd_vSetLineDisplay(int on) { m_bLineDisplay = on != 0; }
    void bd_vShowDisplay(const char* name, unsigned long line, long offset);
    void bd_vHideDisplay();

    unsigned long bd_tGetTextColor() const { return m_tTextColour; }
    unsigned long bd_tGetBkColor() const { return m_tBkColour; }
    QFont* bd_tGetFont() const { return m_opFont; }
    QBrush* bd_tGetBrush() const { return m_opBrush; }
    bd_CListBox* bd_opGetListBox() const { return m_opList; }

    // The other windows, for hosts and tests.
    QLabel* bd_opGetLineCaption() const { return m_opLineCaption; }
    bd_CEdit* bd_opGetBlockCaption() const { return m_opBlockCaption; }
    bd_CProgressCtrl* bd_opGetProgress() const { return m_opProgress; }
    int bd_nGetRowCount() const { return m_nRows; }
    unsigned long bd_nGetTopLine() const { return m_nTopLine; }
    const std::string& bd_sGetFullPath() const { return m_sFullPath; }
    const std::string& bd_sGetProgramFolder() const { return m_sProgFolder; }

private:
    bool bFill(long offset, unsigned long top);
    void vCaptions(unsigned long line, long offset, bool keepOnFailure);
    void vBuildPath(const char* name);

    bd_CListBox* m_opList = nullptr;
    QLabel* m_opLineCaption = nullptr;
    bd_CEdit* m_opBlockCaption = nullptr;
    QBrush* m_opBrush = nullptr;
    QFont* m_opFont = nullptr;
    unsigned long m_tTextColour = 0;
    unsigned long m_tBkColour = 0;
    unsigned long m_nTopLine = 0;
    unsigned long m_nCurLine = 0;
    std::string m_sProgName; // kept whole: never cut into another program's name
    std::string m_sProgFolder;
    std::string m_sFileName;
    std::string m_sFullPath;
    int m_nRows = 0;
    std::int64_t m_nFileTime = 0;
    bool m_bLineDisplay = false;
    std::string m_sSysFolder;
    bool m_bNoMacroFolder = false;
    bd_CProgressCtrl* m_opProgress = nullptr;
    std::uint32_t m_nFileSize = 0;
    long m_nCurOffset = 0;
    int m_nItemHeight = 0;
};
