// The HMI preview: the screen set as the operator would see it. The current screen at its real size with its
// objects, its plug-in areas and the common screen's objects; the function keys and the soft-key bar follow
// the screens' transition tables. Browsing changes the screen set's current screen; Esc or the close box
// makes the screen current again that was current when the preview opened.
//
//     CPreviewDlg preview(&screens, &doc, view);
//     preview.exec();
#pragma once

#include <QDialog>

#include <functional>

class CPanelForgeDoc;
class QPainter;
class se_CScreenList;
class se_CScreenManager;
struct sdk_CAsf;

class CPreviewDlg : public QDialog {
public:
    static constexpr int kDialogId = 167;
    // Where the dialog opens and how large it is, by the screen set's resolution.
    static constexpr int kLeft = 10, kTop = 10;
    static constexpr int kSmallWidth = 646, kSmallHeight = 505, kLargeWidth = 806, kLargeHeight = 625;

    CPreviewDlg(se_CScreenManager* screens, CPanelForgeDoc* doc, QWidget* parent = nullptr);

    // Draws one registered plug-in's area (the registry's own area drawing once it is wired; by default a
    // raised frame with the placeholder text "asf 지정 영역입니다. [name]").
    std::function<void(QPainter*, const sdk_CAsf&)> m_fnDrawAsfArea;
    static void vDrawAsfPlaceholder(QPainter* dc, const sdk_CAsf& asf);

    // The number of the screen that was current when the preview opened (-1: there was none).
    int nStartScreen() const { return m_nStartScreen; }

    // Makes the screen current again that was current when the preview opened, and closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool bLarge() const;
    // The transition of a key of the table (index 0..18), through the common screen's entry when the current
    // screen has none; a target that names an empty or unused slot changes nothing.
    void vTransition(int entry);
    void vFollowScreenColour();

    se_CScreenManager* m_pScreens;
    CPanelForgeDoc* m_pDoc;
    int m_nStartScreen = -1;
    bool m_bOpened = false;
};
