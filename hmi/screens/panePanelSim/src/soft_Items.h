// The item windows of the soft operator panel: map-bound push buttons (with the keyboard and program
// buttons), lamps, emergency-stop items and rotary items.
#pragma once

#include "soft_CAdmin.h"

#include "CDib.h"
#include "CImageButton.h"

#include <QTimer>

#include <string>

class OPC_CEStop;
class OPC_CRotary;

// The binding of an item to a map word.
struct TSoftBinding {
    int nKind = 0;
    char szArea[12] = {};
    int nChannel = 0, nWord = 0, nBit = 0;
    int nArea = kAreaNone;
};

// Push-button kinds.
enum ESoftKind : int {
    kKindButton = 0,
    kKindPictureButton = 1,
    kKindLamp = 10,
    kKindBox = 20,
    kKindValueText = 30,
    kKindStaticText = 40,
    kKindRotaryBits = 50, // a bit per position
    kKindRotaryWord = 51, // the position as the word
    kKindEStop = 60,
    kKindKeyboard = 70,
    kKindProgram = 80,
};

// Window ids: button 7200 + index (its pulse timer 100 + index), lamp 7300 + index, rotary 7400 + 2 index
// (its control + 1), E-stop 7500 + 2 index (its control + 1).
inline constexpr unsigned kButtonIdBase = 7200, kLampIdBase = 7300, kRotaryIdBase = 7400, kEStopIdBase = 7500;
// How long a press's second bit stays set.
inline constexpr int kPulseMs = 200;
// The message the keyboard button sends to the host window (and the host hands back to the panel).
inline constexpr UINT kWM_KBD_TOGGLE = 1034;

class soft_CPanelButton : public CImageButton {
public:
    soft_CPanelButton(MAP_TData* map, MAP_TBData* bmap, int index, const TSoftBinding& binding,
                      int pulseOffset, int language);
    ~soft_CPanelButton() override;

    void pb_vSetHost(QWidget* host) { m_opHost = host; }
    void pb_vSetCommand(const std::string& command) { m_sCommand = command; }
    const std::string& pb_sCommand() const { return m_sCommand; }
    int pb_nIndex() const { return m_nIndex; }
    int pb_nKind() const { return m_tBind.nKind; }
    int pb_nPressed() const { return m_nPressed; }
    int pb_nLit() const { return m_nLit; }
    bool pb_bTimerRunning() const { return m_oPulse.isActive(); }
    // The process the last start of the program made (0 before one); it is reaped when it ends.
    int pb_nLastChild() const { return m_nChild; }

    // The press, the release and the pulse timer (the tests fire the timer themselves).
    void pb_vPress();
    void pb_vRelease();
    void pb_vTimer();
    // The light from the PLC's answer (every screen refresh).
    void pb_vRefresh();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    std::uint32_t* pWrittenWord() const;
    void vDropHold(); // a hold that ends without a release: bit b cleared
    void vStartProgram();

    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap;
    int m_nIndex;
    int m_nPressed = 0;
    int m_nLit = 0;
    bool m_bHeld = false; // the left button went down on the button and is not up yet
    TSoftBinding m_tBind;
    int m_nPulse;
    int m_nLanguage;
    QWidget* m_opHost = nullptr;
    std::string m_sCommand;
    int m_nChild = 0;
    QTimer m_oPulse;
};

class soft_CLamp : public CDibStatic {
public:
    soft_CLamp(QWidget* parent, MAP_TData* map, int index, const TSoftBinding& binding);
    void lp_vLoad(const std::string& offPath, const std::string& onPath, int x, int y);
    void lp_vRefresh();
    int lp_nLit() const { return m_nLit; }

private:
    MAP_TData* m_tpMap;
    TSoftBinding m_tBind;
    int m_nLit = 0;
    int m_nOnLoaded = 0, m_nOffLoaded = 0;
};

class soft_CEStopItem : public CDibStatic {
public:
    soft_CEStopItem(QWidget* parent, MAP_TData* map, int index, const TSoftBinding& binding);
    ~soft_CEStopItem() override;
    void es_vCreate(const std::string& picture, int x, int y, int windowX, int windowY, int initialState);
    OPC_CEStop* es_control() const { return m_opControl; }
    void es_vWriteState();

protected:
    bool event(QEvent* e) override;

private:
    MAP_TData* m_tpMap;
    TSoftBinding m_tBind;
    unsigned m_uControlId;
    OPC_CEStop* m_opControl = nullptr;
};

class soft_CRotaryItem : public CDibStatic {
public:
    soft_CRotaryItem(QWidget* parent, MAP_TData* map, int index, const TSoftBinding& binding);
    ~soft_CRotaryItem() override;
    void ro_vCreate(const std::string& picture, int x, int y, int size, int count, int position,
                    double firstAngle, double angleStep, int windowX, int windowY);
    OPC_CRotary* ro_control() const { return m_opControl; }
    void ro_vWritePosition();
    // Takes the position the map's word stands at (another writer, the shell's own switch, moved it),
    // without a command: the switch shows where the inputs stand and a step goes on from there.
    void ro_vFollowMap();

protected:
    bool event(QEvent* e) override;

private:
    MAP_TData* m_tpMap;
    TSoftBinding m_tBind;
    unsigned m_uControlId;
    int m_nCount = 0;
    OPC_CRotary* m_opControl = nullptr;
};
