// The SERCOS I/O timing dialog: for up to four module IDs, the numbers of drives and I/O points in, the
// telegram timing of the ring out (AT and MDT lengths, where each module's data sits in the MDT, when each
// telegram starts), after a check of the ring parameters in the system map.
#pragma once

#include "ScreenPlugin.h"

#include <QDialog>
#include <QString>

#include <array>
#include <string>
#include <vector>

struct MAP_TData;
class MAP_CMapMnger;
class QComboBox;
class QLineEdit;
class QLabel;

enum bh_EIoModuleType : int { bh_kInc15 = 0, bh_kInc16 = 1, bh_kUio = 2 };
inline constexpr int bh_kIoIds = 4;

// The result rows, in the order the caller stores them.
enum bh_EIoRow : int {
    bh_kAtLength,
    bh_kAtTime,
    bh_kEndMdtTime,
    bh_kAllMdtLength,
    bh_kMdtLength,
    bh_kMdtTime,
    bh_kMdtPos,
    bh_kIoRows
};

struct bh_TIoTiming {
    int nType = bh_kInc16;
    int nModules = 0; // G: the module count less one, 0-3
    std::array<int, bh_kIoIds> anSpeed{}, anPosition{}, anInput{}, anOutput{};
    std::array<int, bh_kIoIds> anIdNumber{}, anKindCode{}, anCommTime{};
    double dEndOfAt = 0.0;
    std::array<std::array<double, bh_kIoIds>, bh_kIoRows> aadResult{};
};

// One computation: reads (and for the MDT times writes) the ring parameters of the map. Returns true when
// the results are to be shown; the messages to show, in order, go to messages (an error stops it).
struct bh_TIoMessage {
    std::string sText;
    std::string sCaption;
    bool bOkCancel = false;
};
bool bh_bComputeIoTiming(MAP_TData& map, int language, bh_TIoTiming& t, std::vector<bh_TIoMessage>& messages);

class bh_CSercosIODlg : public QDialog {
public:
    bh_CSercosIODlg(MAP_CMapMnger* map, int language, QWidget* parent);

    // Data exchange with the controls.
    void vFromControls();
    void vToControls();
    // The calculation button (and F5).
    void vCalculate();
    QString sResultText(int row, int id) const { return m_asResult[row][id]; }
    QLineEdit* opInput(int row, int id) const { return m_apInput[row][id]; }
    QComboBox* opTypeList() const { return m_opType; }
    QComboBox* opCountList() const { return m_opCount; }

    bh_TIoTiming m_tTiming;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void vEnableInputs();
    // The owner of the map; the dialog reads and writes its values through m_tpMap.
    [[maybe_unused]] MAP_CMapMnger* m_opMap;
    MAP_TData* m_tpMap;
    int m_nLanguage;
    QComboBox* m_opType;
    QComboBox* m_opCount;
    QLineEdit* m_apInput[4][bh_kIoIds];
    QLabel* m_apResult[bh_kIoRows][bh_kIoIds];
    QString m_asResult[bh_kIoRows][bh_kIoIds];
};
