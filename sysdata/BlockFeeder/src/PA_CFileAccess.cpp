#include "PA_CFileAccess.h"

#include <string>

#include "PA_CError.h"
#include "PA_ProgPath.h"

PA_CFileAccess::PA_CFileAccess(MAP_TData* map, PA_TPData* data, unsigned char graphics, unsigned char path,
                               PA_CError* error, PA_TClean clean)
    : PA_CAccess(map, data, graphics, path, error), m_Clean(clean) {}

void PA_CFileAccess::PA_vProcess() {
    m_pData->bReply = PA_REP_BLOCKS;
    switch (m_pData->bRequest) {
    case PA_REQ_NEXT:
        PA_vChunk();
        break;
    case PA_REQ_SEEK:
        PA_vSeek();
        break;
    case PA_REQ_OPEN:
        PA_vOpen();
        break;
    case PA_REQ_CLOSE:
        PA_vClose();
        break;
    case PA_REQ_DNCRESET:
        // Only the DNC line has a transfer to abort.
        break;
    default:
        // A request code no interpreter writes: nothing delivered must not read as blocks delivered.
        PA_vFail(PA_ERR_READ);
        break;
    }
}

void PA_CFileAccess::PA_vOpen() {
    m_File.PA_vClose();
    std::string file;
    if (!PA_bProgFilePath(*m_pMap, m_nPath, m_pData->szProgName, file) || !m_File.PA_bOpen(file.c_str())) {
        PA_vFail(PA_ERR_OPEN);
        return;
    }
    PA_vSeek();
}

void PA_CFileAccess::PA_vSeek() {
    if (!m_File.PA_bSeek(m_pData->lReqPosition)) {
        PA_vFail(PA_ERR_SEEK);
        return;
    }
    PA_vChunk();
}

void PA_CFileAccess::PA_vChunk() {
    switch (m_File.PA_nReadChunk(*m_pData, m_Clean, m_bExit)) {
    case PA_TChunkEnd::Blocks:
        break;
    case PA_TChunkEnd::End:
        m_pData->bReply = PA_REP_END;
        break;
    case PA_TChunkEnd::Exited:
        // The feeder is going away: the waiting interpreter resets instead of taking old records.
        m_pData->bReply = PA_REP_RESET;
        break;
    case PA_TChunkEnd::ReadError:
        PA_vFail(PA_ERR_READ);
        break;
    case PA_TChunkEnd::TooLong:
        // The chunk's reader left the long line's record at the block count.
        PA_vFailAtLine(PA_ERR_LINE_LONG, m_pData->bBlockCount);
        break;
    }
}

PA_TChunkEnd PA_CFileAccess::PA_nReadAhead(PA_TPData& chunk, long from, int carried) {
    if (!m_File.PA_bIsOpen() || !m_File.PA_bSeek(from)) return PA_TChunkEnd::ReadError;
    return m_File.PA_nReadChunk(chunk, m_Clean, m_bExit, carried);
}
