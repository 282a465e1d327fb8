// Program text from files: the accessor of AUTO and EDIT operation, and the reader of the files that the
// editor and the DNC line call.
#pragma once

#include "PA_CAccess.h"
#include "PA_CProgFile.h"

class PA_CFileAccess : public PA_CAccess {
public:
    // clean: the file accessor itself cuts lines as PA_TClean::File; the editor and the DNC accessor read
    // the programs they call with their own single cut.
    PA_CFileAccess(MAP_TData* map, PA_TPData* data, unsigned char graphics, unsigned char path,
                   PA_CError* error, PA_TClean clean = PA_TClean::File);

    void PA_vProcess() override;
    void PA_vClose() override { m_File.PA_vClose(); }

    // The parts of a request, for accessors that read called programs from files.
    void PA_vOpen();  // code 2: close, open the named program, seek, read a chunk
    void PA_vSeek();  // code 1: seek, read a chunk
    void PA_vChunk(); // code 0: read a chunk from the current position

    // For the read-ahead, which raises no error of its own: reads the chunk that goes on from the file
    // position from, with records 0..carried-1 already in chunk (see PA_CProgFile::PA_nReadChunk).
    PA_TChunkEnd PA_nReadAhead(PA_TPData& chunk, long from, int carried);
    // Where the next line would be read; and a return there after reading ahead (for a request that goes on
    // from the current position).
    long PA_lPosition() const { return m_File.PA_lTell(); }
    void PA_vPutBack(long position) { m_File.PA_bSeek(position); }

private:
    PA_CProgFile m_File;
    PA_TClean m_Clean;
};
