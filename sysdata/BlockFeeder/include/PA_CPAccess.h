// The block feeder of one interpreter channel: the server side of the program-text request.
//
// A worker thread waits on "Cons_Sem<path><channel>", performs the request in the block buffer with the
// accessor of the current method (program files, the DNC line, the MDI editor) and releases
// "Prod_Sem<path><channel>". The operator shell builds one feeder for the AUTO channel (0, with the DNC
// buffer) and one for the MDI channel (1); each tool-path screen builds its own for its graphics channel
// (3 live, 2 test run) on path 2.
#pragma once

#include <atomic>
#include <memory>

#include "PA_CError.h"
#include "PA_IEditorText.h"
#include "PA_TPData.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/thread.h"

class MAP_CMapMnger;
struct MAP_TData;
struct PA_TPDNCBuff;
struct PG_TAFQue;
class PA_CAccess;
class PA_CFileAccess;
class PA_CDirectAccess;
class PA_CReadAhead;

// Sources of program text (PA_vSetMethod).
enum PA_TMethod : int {
    PA_METHOD_FILE = 0,   // program files (AUTO, EDIT)
    PA_METHOD_DNC = 1,    // the serial DNC line (DNC)
    PA_METHOD_DIRECT = 2, // the MDI editor (MDI)
};

class PA_CPAccess {
public:
    // Graphics flag = channel 2 or 3. Creates "Cons_Sem%d%d" and "Prod_Sem%d%d" (path, channel as given)
    // with count 0 and maximum 1 and starts the worker; when a semaphore cannot be created (or the worker
    // cannot start) it raises feeder error 3 and serves nothing. Creates the read-ahead block
    // "PA_AHEAD%d%d" (include/PA_TPAhead.h): after a full chunk of a program file the worker reads the
    // refill's next chunks ahead while no request waits. rtx chose between the two kinds of
    // semaphores of the original platform; here both are the same named semaphores. dncBuff and ring are
    // for the DNC source and may be null.
    PA_CPAccess(MAP_CMapMnger* maps, PA_TPData* data, PA_TPDNCBuff* dncBuff, char channel, unsigned char path,
                char rtx, PG_TAFQue* ring);
    // Ends a chunk in progress, stops the worker (which releases Prod_Sem once more, so that a waiting
    // interpreter returns), closes the open program and removes the read-ahead block's name.
    ~PA_CPAccess();
    PA_CPAccess(const PA_CPAccess&) = delete;
    PA_CPAccess& operator=(const PA_CPAccess&) = delete;

    // The source of the next requests: 0 file, 1 DNC, 2 direct (MDI editor). Other values change nothing.
    // A change closes the read-ahead until the next request served from the files.
    void PA_vSetMethod(int method);
    int PA_nGetMethod() const { return m_nMethod.load(std::memory_order_relaxed); }
    // The MDI editor's text, or nullptr (see PA_IEditorText.h for the hand-over through the system map).
    void PA_vSetEditor(PA_IEditorText* editor);

    // True while the worker serves requests.
    bool PA_bIsRunning() const { return m_Thread.joinable(); }
    const PA_CError& PA_rGetError() const { return *m_pError; }

private:
    void PA_vMainProcess();
    void PA_vServe();

    std::unique_ptr<PA_CFileAccess> m_pFileAccess;
    // The read-ahead of program files ("PA_AHEAD<path><channel>"), or nullptr when its block could not be
    // made (every chunk is then read on request).
    std::unique_ptr<PA_CReadAhead> m_pReadAhead;
    std::unique_ptr<PA_CDirectAccess> m_pDirectAccess;
    // The serial DNC source, built for a feeder with the DNC display ring. Without it, a request in DNC
    // operation answers the feeder's error.
    std::unique_ptr<PA_CAccess> m_pDNCAccess;
    std::unique_ptr<PA_CError> m_pError;
    MAP_TData* m_pMap;
    PA_TPData* m_pData;
    PA_TPDNCBuff* m_pDNCBuff; // the DNC display ring, or nullptr
    PG_TAFQue* m_pRing;       // the output ring, whose writer abort byte stops a serial read
    // Kept as the feeder was built: the semaphores are one kind here whatever the flag says.
    [[maybe_unused]] unsigned char m_nPath;
    [[maybe_unused]] char m_nRtx;
    std::atomic<bool> m_bStop{false};
    qv::rt::Semaphore m_ConsSem;
    qv::rt::Semaphore m_ProdSem;
    char m_szConsName[PA_kSemNameSize] = {};
    char m_szProdName[PA_kSemNameSize] = {};
    std::atomic<int> m_nMethod{PA_METHOD_FILE};
    qv::rt::Thread m_Thread;
};
