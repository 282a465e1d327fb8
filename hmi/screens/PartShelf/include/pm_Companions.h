// The explorer's companion windows: the comment editor (also the message line), the preview list and the
// picture window. The explorer creates and drives them; none is used alone.
#pragma once

#include "GUI_Types.h"
#include "ScreenPlugin.h"

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <string>

class pm_CListView;

typedef UINT (*pm_TKeyMapping)(UINT* message, UINT key);

// The comment editor: a single-line edit (id 10001) that shows the selected program's comment, edits and
// stores it, and shows the explorer's messages. Entered only by the keyboard (F6 through the screen).
class pm_CCommentWnd : public QLineEdit {
public:
    pm_CCommentWnd();
    void pm_vInitialize(QWidget* host, pm_CListView* list, int x, int y, int w, int h,
                        const char* const* messages);
    void pm_vViewComment(const std::string& programPath);
    void pm_vEraseComment();
    void pm_vEditComment();
    // Stores the edited comment (only while editing); false when it could not be stored (the old comment
    // is kept and the message line says so).
    bool pm_vUpdateComment();
    void pm_vCancel();
    // WM_COMMAND from the host: EN_SETFOCUS / EN_KILLFOCUS of id 10001 set / clear the editing flag.
    int pm_vOnMessage(WPARAM wParam, LPARAM lParam);
    void pm_vSetCurrentItem(int row) { m_nCurrent = row; }
    void pm_vSetKeyMappingFunc(pm_TKeyMapping mapping) { m_fnMapping = mapping; }
    bool bEditing() const { return m_bEditing; }
    // The explorer's own texts (a failed store) in the screen's language.
    void vSetOwnTexts(const char* const* texts) { m_aOwn = texts; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QWidget* m_opHost = nullptr;
    pm_CListView* m_opList = nullptr;
    int m_nCurrent = -1;
    bool m_bEditing = false;
    const char* const* m_aMessages = nullptr;
    const char* const* m_aOwn = nullptr;
    pm_TKeyMapping m_fnMapping = nullptr;
};

// The preview list "Preview Window" (id 103): the first lines of the selected program.
class pm_CListBox : public QListWidget {
public:
    // Lines shown: the height in pixels over this, truncated.
    static constexpr int kLinePixels = 14;
    // Bytes of a line read.
    static constexpr int kLineBytes = 255;
    void pm_vInitialize(QWidget* parent, int x, int y, int w, int h);
    void pm_vFileChanged(const std::string& programPath);
    void pm_vSetFont(int h, int w, int weight, const char* face);
    int nLines() const { return height() / kLinePixels; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::string m_sPath;
};

// The picture window (id 104): the program's preview picture, stretched into a square inside a 3-pixel
// margin; a grey frame when there is none.
class pm_CBmpWnd : public QWidget {
public:
    static constexpr int kMargin = 3;
    static constexpr COLORREF kGrey = 0x00C0C0C0; // RGB(192, 192, 192)
    ~pm_CBmpWnd() override;
    void pm_vInitialize(QWidget* parent, int x, int y, int w, int h);
    void pm_vFileChanged(const std::string& programPath);
    void pm_vDeleteBmp();
    void vSetShown(bool shown);
    bool bShown() const { return m_bShown; }
    bool bHasPicture() const { return m_opBmp != nullptr; }
    const std::string& sPicture() const { return m_sPicture; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_bShown = false;
    HBITMAP m_opBmp = nullptr;
    std::string m_sPicture;
};
