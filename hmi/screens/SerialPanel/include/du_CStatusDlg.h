// The status dialog of the DNC window (resource 21000): file name, size and folder of the transfer above,
// its status, bytes transferred, rate with a progress bar and the line count with the last transferred line
// below. A modeless child of the host window, hidden until the serial transfer screen shows it; grey
// background (RGB(192, 192, 192)) with the static texts drawn transparently on it.
//
// Every value text is stored with one leading blank, as the fields have always shown them.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <string>

// Resource ids of the dialog and its value fields.
enum du_EStatusId : int {
    du_kIdStatusDlg = 21000,
    du_kIdFileName = 21010,
    du_kIdFileSize = 21011,
    du_kIdPath = 21012,
    du_kIdStatus = 21013,
    du_kIdByteCount = 21014,
    du_kIdRate = 21015,
    du_kIdProgress = 21016,
    du_kIdLineCount = 21017,
    du_kIdLastLine = 21018,
};

// The dialog's template size in dialog units.
inline constexpr int du_kStatusWidthDu = 319;
inline constexpr int du_kStatusHeightDu = 170;
// The range of the progress bar (percent).
inline constexpr int du_kRateMax = 100;
// The large layout's font (height x average width) and the factor of every rectangle.
inline constexpr int du_kLargeFontHeight = 18;
inline constexpr int du_kLargeFontWidth = 9;
inline constexpr double du_kLargeFactor = 1.25;

class du_CStatusDlg : public QFrame {
public:
    // korean: the Korean texts and face; large: the large layout's font and enlargement.
    du_CStatusDlg(QWidget* parent, bool korean, bool large);

    // Sets a value field to " " + text (the progress bar is not a text field).
    void vSetText(int id, const std::string& text);
    // The text a field holds, leading blank included.
    std::string sText(int id) const;
    void vSetProgress(int percent);
    int nProgress() const;
    QLabel* opField(int id) const;

private:
    void vBuild(bool korean);
    void vEnlarge();

    QProgressBar* m_opProgress = nullptr;
};
