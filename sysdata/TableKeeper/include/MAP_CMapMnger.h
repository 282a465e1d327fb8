// The map manager: typed front of the system map and the backup map.
//
// It does not own the maps: whoever opened the shared blocks passes their pointers in, and the maps outlive
// the manager. It gives access by path (0-2) to program directories and names, the operating mode,
// positions, software limits and the current-block data, bit-field access to the PLC address areas, access
// by map kind to the parameter blocks, screen-change requests and the map files.
//
// Threads and processes: every accessor reads and writes the maps without locks (single doubles, words and
// bytes are accessed whole), except the current-block data, which is copied under the path's AUTO or MDI
// lock (see MAP_CBlockLock.h). Signal-word bit fields are changed atomically, so concurrent writers of other
// bits of the same word lose nothing.
//
// Paths outside 0-2, slots outside 0-9 and out-of-range indexes are refused (nothing is read or written;
// readers give 0, the empty string or 0.0) rather than reaching a neighbouring region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "MAP_Build.h"
#include "MAP_CBlockLock.h"
#include "MAP_CError.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"

class MAP_CMapMnger {
public:
    // PLC areas of MAP_nReadMap/MAP_vWriteMap
    static constexpr int kTypeX = 10, kTypeY = 11, kTypeG = 12, kTypeF = 13, kTypeT = 14, kTypeC = 15;
    // MAP_nGetMode when no mode status bit is set: the AUTO mode (the mode-dependent displays then show
    // their AUTO form, the state of a control whose interpolator has not reported yet).
    static constexpr int kModeNone = 0;

    explicit MAP_CMapMnger(MAP_TData* tpMap);
    MAP_CMapMnger(MAP_TData* tpMap, MAP_TBData* tpBMap);
    virtual ~MAP_CMapMnger();
    MAP_CMapMnger(const MAP_CMapMnger&) = delete;
    MAP_CMapMnger& operator=(const MAP_CMapMnger&) = delete;

    void MAP_vSetBMap(MAP_TBData* tpBMap);
    MAP_TData* MAP_tpGetMap() const { return m_tpMap; }
    MAP_TBData* MAP_tpGetBMap() const { return m_tpBMap; }

    // ---- strings by path ------------------------------------------------------------------------------
    // Setters store at most capacity - 1 bytes, cut at a UTF-8 character boundary, always NUL-terminated.
    // Getters without a capacity need an output of the region's capacity; those with one copy at most
    // nCap - 1 bytes (cut at a character boundary) and always terminate (nCap 0: nothing is written).
    void MAP_vSetNCPath(unsigned char ucPath, const char* pszDir);
    void MAP_vGetNCPath(unsigned char ucPath, char* pszOut) const; // 400 bytes
    void MAP_vGetNCPath(unsigned char ucPath, char* pszOut, std::size_t nCap) const;
    void MAP_vSetMainProg(unsigned char ucPath, const char* pszName);
    void MAP_vGetMainProg(unsigned char ucPath, char* pszOut) const; // 200 bytes
    void MAP_vGetMainProg(unsigned char ucPath, char* pszOut, std::size_t nCap) const;
    void MAP_vSetSubProg(unsigned char ucPath, const char* pszName);
    void MAP_vGetSubProg(unsigned char ucPath, char* pszOut) const; // 200 bytes
    void MAP_vGetSubProg(unsigned char ucPath, char* pszOut, std::size_t nCap) const;
    // The 2000 bytes of the path's program sequence (10 names of 200 bytes), copied as they stand.
    void MAP_vGetSeqProg(unsigned char ucPath, char* pOut) const;
    void MAP_vGetSysPath(char* pszOut) const; // 400 bytes
    void MAP_vGetSysPath(char* pszOut, std::size_t nCap) const;
    void MAP_vGetDataPath(char* pszOut) const; // 400 bytes
    void MAP_vGetDataPath(char* pszOut, std::size_t nCap) const;

    // ---- current-block data, under "AUTO_ATOM<p>" / "MDI_ATOM<p>" -------------------------------------
    // AUTO: the current program name of the path (system map), line and file position (backup map; nothing
    // is stored or read there while no backup map is attached: line and position read 0).
    void MAP_vSetAutoBlkData(unsigned char ucPath, const char* pszName, std::uint32_t ulLine,
                             std::int32_t lPos);
    void MAP_vGetAutoBlkData(unsigned char ucPath, char* pszName, std::uint32_t& ulLine,
                             std::int32_t& lPos); // name: 200 bytes
    void MAP_vGetAutoBlkData(unsigned char ucPath, char* pszName, std::size_t nCap, std::uint32_t& ulLine,
                             std::int32_t& lPos);
    void MAP_vSetMDIBlkData(unsigned char ucPath, std::uint32_t ulLine, std::int32_t lPos);
    void MAP_vGetMDIBlkData(unsigned char ucPath, std::uint32_t& ulLine, std::int32_t& lPos);

    // ---- positions and limits (slot 0-9: the k-th axis of the path) ----------------------------------
    // 1 and axis := machine axis when the slot table names an axis 0-31; else 0 and axis := -1 (also for an
    // entry that is NaN or not a valid axis number).
    unsigned char MAP_bFindAxis(unsigned char ucPath, int nSlot, int& nAxis) const;
    double MAP_dGetMachPos(unsigned char ucPath, int nSlot) const;
    double MAP_dGetWorkPos(unsigned char ucPath, int nSlot) const;
    void MAP_vSetRelPos(unsigned char ucPath, int nSlot, double dValue);
    void MAP_vGetSoftLimit(unsigned char ucPath, int nSlot, double& dMin, double& dMax) const;
    int MAP_nGetCycleStart(unsigned char ucPath) const;

    // ---- operating mode ---------------------------------------------------------------------------------
    void MAP_vSetMode(unsigned char ucPath, int nMode);
    int MAP_nGetMode(unsigned char ucPath) const; // kModeNone when no status bit is set

    // ---- PLC address areas (type 10-15: X, Y, G, F, T, C) --------------------------------------------
    // Bits first..last (0-31, first not above last) of the word. An unknown type, a word outside its area,
    // an empty or out-of-range bit range, or T/C without a backup map: no access, MAP_nReadMap gives 0.
    int MAP_nReadMap(int nType, int nWord, int nFirst, int nLast) const;
    // The value is masked to the field's width and written in one atomic step.
    void MAP_vWriteMap(int nType, int nWord, int nFirst, int nLast, int nValue);

    // ---- parameters by map kind -----------------------------------------------------------------------
    // Kinds 0-5: 1 and the double read/written when first and element are in range, else 0 (kind 5: first
    // is the axis 0-31). Kinds 6-7: 1 without access while card RAM is in use; else 1 when in range (and a
    // backup map is attached), 0 otherwise. Other kinds: 1, no access.
    unsigned char MAP_bGetMapData(int nKind, int nFirst, int nElement, double& dOut) const;
    unsigned char MAP_bSetMapData(int nKind, int nFirst, int nElement, double dValue);
    // Kind 8, index 0-31 (else 0): the axis name (30 bytes); other kinds: 1, no access.
    unsigned char MAP_bGetMapData(int nKind, int nIndex, char* pszOut) const; // 30 bytes
    unsigned char MAP_bGetMapData(int nKind, int nIndex, char* pszOut, std::size_t nCap) const;
    unsigned char MAP_bSetMapData(int nKind, int nIndex, const char* pszText);
    // Kind 9: the machine name (30 bytes); 1 for every kind.
    unsigned char MAP_bGetMapData(int nKind, char* pszOut) const; // 30 bytes
    unsigned char MAP_bSetMapData(int nKind, const char* pszText);

    // ---- other requests -------------------------------------------------------------------------------
    void MAP_vChangeScreen(int nScreen);
    void MAP_vBeginSave(unsigned char ucPath);
    void MAP_vEndSave(unsigned char ucPath);

    // Axis caches, filled from kind 3 after every load of the parameter map file.
    int MAP_nGetAxisCount(unsigned char ucPath) const;
    int MAP_nGetPathAxis(unsigned char ucPath, int nIndex) const; // -1 outside the table

    // ---- map files: implemented in MAP_MapFiles.cpp ------------------------------------------------------
    unsigned char MAP_bReadSMapFile();
    unsigned char MAP_bReadBMapFile();
    void MAP_vReadBMapFileToBackup();
    void MAP_vWriteSMapFile();
    void MAP_vWriteBMapFile();
    void MAP_vWriteAllMapFile();
    unsigned char MAP_bUpdateBMapFile();
    unsigned char MAP_bWriteOneMapFile(int nKind);
    unsigned char MAP_bWriteOneMapFile(int nKind, int nIndex);
#if defined(QV_TABLEKEEPER_PLAIN)
    unsigned char MAP_bWriteOneMapFile(int nKind, int nFirst, int nElement); // exactly one double
#else
    unsigned char MAP_bWriteOneMapFile(int nKind, int nFirst, int nElement, int nCount); // count 0 means 1
#endif
    void MAP_vReadMData();
    void MAP_vReadMCvtData();
    unsigned char MAP_bConvertMapFile(const char* pszPath, MAP_TData* tpMap);

    // [map files] The parameter file at a path of the caller's (the configuration toolkit edits one model's
    // file, wherever its project lies): no search of the installation's System folder, no conversion of a
    // legacy file and no message; the caller reports by its own texts. The file is read as
    // MAP_bReadSMapFile reads it (staging copy, only whole regions applied, the folder's lock shared), the
    // run-time areas are cleared after a read, and a missing file is written complete at once.
    enum class EParamLoad {
        kRead,         // read whole
        kShort,        // shorter than the layout: the regions it holds whole were applied
        kOtherMark,    // its version mark is not this layout's: nothing applied, the map is unchanged
        kCreated,      // missing: the parameter regions were cleared and the file written complete
        kCreateFailed, // missing, cleared, and the file could not be written
        kFailed,       // exists but cannot be opened or read (or is no regular file): the map is unchanged
    };
    EParamLoad MAP_eLoadSMapFileAt(const char* pszPath);
    // The whole parameter file written at the path (temporary file, rename, the folder's lock); false when it
    // could not be written, and the old file is left whole. No message.
    bool MAP_bStoreSMapFileAt(const char* pszPath);

    // [map files] The map-file write request of the system map (double 79877 the map kind, double 79878
    // the element), served from the shell's timer. Both doubles are written as the integer + 0.000001 and
    // read by truncation after adding 0.00001. The element is ENCODED AS ELEMENT + 1, so that 0 still means
    // "no request" and element 0 can be saved as well; the writer (the interpreter's macro variables) stores
    // element + 1. The record is one double of path 0 (kinds 0-7); kind 8 saves the axis name of that
    // index, kind 9 (element 0) the machine name. Both doubles are then set to 0.0. Result: 1 when nothing
    // was pending or the record was saved; 0 for a bad request (it is dropped) or a failed write.
    unsigned char MAP_bServeWriteRequest();

    // [map files] Messages. The library shows no window: every message goes to the sink, which the shell
    // connects to a modal message box. The sink gets the number (200-209), the text in the user's language
    // and the caption: "ERROR", or nullptr for the standard application box (captioned with the
    // application's title). Without a sink (nullptr: the default) a message is a line on standard error.
    using MAP_TMessageSink = void (*)(void* pContext, int nNumber, const char* pszText,
                                      const char* pszCaption);
    static constexpr const char* kMessageCaption = "ERROR";
    static void MAP_vSetMessageSink(MAP_TMessageSink fnSink, void* pContext);
    // The system default language: Korean texts for 1042 and 2066, English otherwise. Until the shell sets
    // it from its setting it follows LANG ("ko_KR..." gives 1042).
    static void MAP_vSetLanguage(int nLanguage);
    static int MAP_nGetLanguage();
    // The text of message 200-209 in the current language; "" for another number.
    static const char* MAP_caGetMessage(int nNumber);

private:
    unsigned char MAP_bConvertBMapFile(const char* pszPath, MAP_TBData* tpBMap);
    // [map files] private helpers (MAP_MapFiles.cpp, MAP_MapFileMessages.cpp)
    static void MAP_vShowMessage(int nNumber, bool bApplicationBox);
    bool MAP_bCardRam() const;                // the backup map is the card's battery-backed RAM
    std::string MAP_sParamPath() const;       // the parameter file path held in the map
    bool MAP_bParamFileExists() const;        // found in any case
    std::string MAP_sBackupPath() const;      // named after the parameter file; "" when no name can be formed
    std::string MAP_sBackupWritePath() const; // the existing backup file in any case, else the formed name
    bool MAP_bWriteSMapImage();               // whole parameter file; false on failure (no message)
    bool MAP_bSaveSMapFile();                 // the same under the folder's lock
    bool MAP_bWriteBMapImage();               // whole backup file; false on failure (no message)
    unsigned char MAP_bCheckCardRam();        // version mark and legacy layout of the card RAM
    unsigned char MAP_bPatchRecord(bool bBackup, std::size_t nOffset, const void* pData, std::size_t nSize);
    unsigned char MAP_bWriteRecords(int nKind, int nFirst, int nElement, int nCount);
    // [end of map-file helpers]
    // ---- end of map files ---------------------------------------------------------------------------------

    // Fills the axis caches from kind 3 (elements 143 and 73-104 of each path), truncating.
    void MAP_vSetAxisInfo();
    void MAP_vCreateLocks();
    // Bits first..last set; 0 when last is below first or the range leaves 0-31 (MASK(0, 31): all ones).
    static std::uint32_t MASK(int nFirst, int nLast);
    // The word of a PLC area, nullptr when the type or word is outside the areas.
    std::uint32_t* MAP_pulAreaWord(int nType, int nWord) const;

    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap = nullptr;
    MAP_CError* m_cpError;
    int m_nAxisCount[3] = {};
    int m_nPathAxis[3][32] = {};
    MAP_CBlockLock m_cAutoLock[3];
    MAP_CBlockLock m_cMdiLock[3];
};
