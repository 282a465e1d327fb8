/*
 * Answers each request either from a copy of the editor text or through the file accessor m_Files,
 * both filling the same block buffer. The choice is made anew for each chunk or open request from
 * the program name and the path's mode bits. PA_vEditorChunk keeps no position between requests:
 * it numbers from lReqLine even for PA_REQ_NEXT, so that field must have advanced before the next
 * chunk or the same lines come again.
 */
#include "PA_CDirectAccess.h"

#include <cstring>
#include <string_view>

#include "MapAtomic.h"
#include "MapLayout.h"
#include "PA_CError.h"
#include "PA_LineClean.h"
#include "PA_ProgPath.h"

PA_CDirectAccess::PA_CDirectAccess(MAP_TData* map, PA_TPData* data, unsigned char graphics,
                                   unsigned char path, PA_CError* error)
    : PA_CAccess(map, data, graphics, path, error),
      m_Files(map, data, graphics, path, error, PA_TClean::SingleCut) {}

void PA_CDirectAccess::PA_vSetExitResetOn() {
    // m_Files is told as well, since the chunk in progress may be running there instead of in the
    // editor loop.
    PA_CAccess::PA_vSetExitResetOn();
    m_Files.PA_vSetExitResetOn();
}

void PA_CDirectAccess::PA_vSetEditor(PA_IEditorText* editor) {
    std::lock_guard<std::mutex> lock(m_EditorLock);
    m_pEditor = editor;
}

bool PA_CDirectAccess::PA_bIsEditorProgram() const {
    using namespace MAP_Layout;
    const std::string_view name(m_pData->szProgName, strnlen(m_pData->szProgName, PA_kProgNameSize));
    // A length of 200 means no terminator was found; the path is checked before it selects map
    // words.
    if (name.empty() || name.size() == PA_kProgNameSize || m_nPath >= kPaths) return false;
    const std::uint32_t mode = MAP_Atomic::ulLoad(rulSysWord(*m_pMap, nModeStatusWord(m_nPath)));
    const bool autoMode = (mode & MAP_Atomic::ulBit(kModeStatusBit0 + kAuto)) != 0;
    const bool mdiMode = (mode & MAP_Atomic::ulBit(kModeStatusBit0 + kMdi)) != 0;
    std::string mainProg;
    // Graphics channels match the main program in any mode, the others only in AUTO.
    if ((autoMode || m_nGraphics) && PA_bMapString(*m_pMap, bMainProg(m_nPath), kProgNameCap, mainProg) &&
        name == mainProg)
        return true;
    return mdiMode && name == PA_kMdiName;
}

void PA_CDirectAccess::PA_vProcess() {
    m_pData->bReply = PA_REP_BLOCKS;
    switch (m_pData->bRequest) {
    case PA_REQ_NEXT:
        if (PA_bIsEditorProgram())
            PA_vEditorChunk();
        else
            m_Files.PA_vChunk();
        break;
    case PA_REQ_SEEK:
        // The editor's text is numbered by the request line: nothing to seek.
        if (PA_bIsEditorProgram())
            PA_vEditorChunk();
        else
            m_Files.PA_vSeek();
        break;
    case PA_REQ_OPEN:
        if (PA_bIsEditorProgram()) {
            m_Files.PA_vClose();
            PA_vEditorChunk();
        } else {
            m_Files.PA_vOpen();
        }
        break;
    case PA_REQ_CLOSE:
        m_Files.PA_vClose();
        break;
    case PA_REQ_DNCRESET:
        break;
    default:
        PA_vFail(PA_ERR_READ);
        break;
    }
}

void PA_CDirectAccess::PA_vEditorChunk() {
    {
        // The lock covers just the copy; the loop below works on m_Lines, so PA_vSetEditor does
        // not wait for a whole chunk.
        std::lock_guard<std::mutex> lock(m_EditorLock);
        if (!m_pEditor) {
            PA_vFail(PA_ERR_OPEN);
            return;
        }
        m_pEditor->PA_vSnapshot(m_Lines);
    }
    const long long lineCount = static_cast<long long>(m_Lines.size());
    int k = 0;
    int lineCounter = 0;
    while (k < PA_kBlockCount) {
        if (m_bExit.load(std::memory_order_relaxed)) {
            m_pData->bReply = PA_REP_RESET;
            return;
        }
        PA_TPBlock& record = m_pData->atBlock[k];
        const long long line = static_cast<long long>(m_pData->lReqLine) + lineCounter;
        const long long index = line - 1;
        record.lLine = static_cast<std::int32_t>(line);
        if (index < 0 || index >= lineCount) {
            // Past the end of the text: this record marks where the next chunk would start.
            record.lPosition = -1;
            record.szText[0] = '\0';
            if (k == 0) {
                m_pData->bReply = PA_REP_END;
                return;
            }
            m_pData->atBlock[k - 1].bLastLine = 1;
            m_pData->bBlockCount = static_cast<std::uint8_t>(k);
            return;
        }
        const PA_TEditorLine& text = m_Lines[static_cast<std::size_t>(index)];
        record.lPosition = text.lPosition;
        // A text of 302 characters fails and one of 301 passes, which with its terminator fits the
        // 304 bytes.
        if (text.sText.size() >= static_cast<std::size_t>(PA_kMaxLineLength)) {
            // The record shows the line's beginning beside its number.
            const std::size_t shown = static_cast<std::size_t>(PA_kMaxLineLength) - 1;
            std::memcpy(record.szText, text.sText.data(), shown);
            record.szText[shown] = '\0';
            PA_vFailAtLine(PA_ERR_LINE_LONG, k);
            return;
        }
        std::memcpy(record.szText, text.sText.data(), text.sText.size());
        record.szText[text.sText.size()] = '\0';
        record.bLastLine = 0;
        PA_vCleanLine(record.szText, PA_TClean::SingleCut);
        ++lineCounter;
        if (record.szText[0] != '\0') ++k;
    }
    m_pData->bBlockCount = PA_kBlockCount;
}
