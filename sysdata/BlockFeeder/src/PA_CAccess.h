// One source of program text behind the block feeder: program files, the MDI editor or the DNC line.
#pragma once

#include <atomic>

#include "PA_TPData.h"

struct MAP_TData;
class PA_CError;

class PA_CAccess {
public:
    // graphics: 1 for the tool-path channels 2 and 3. Every accessor starts by clearing the program name of
    // the block buffer.
    PA_CAccess(MAP_TData* map, PA_TPData* data, unsigned char graphics, unsigned char path, PA_CError* error)
        : m_pMap(map), m_pData(data), m_nGraphics(graphics), m_nPath(path), m_pError(error) {
        m_pData->szProgName[0] = '\0';
    }
    virtual ~PA_CAccess() = default;
    PA_CAccess(const PA_CAccess&) = delete;
    PA_CAccess& operator=(const PA_CAccess&) = delete;

    // Performs the request in the block buffer: sets the reply byte to 0 first, then leaves the reply, the
    // block count and the records. Runs on the feeder's worker thread.
    virtual void PA_vProcess() = 0;
    // Closes the program file the accessor holds open, if any.
    virtual void PA_vClose() = 0;
    // Ends a chunk in progress and every later one: the feeder is going away. Any thread.
    virtual void PA_vSetExitResetOn() { m_bExit.store(true, std::memory_order_relaxed); }

protected:
    // Answers the request as failed: the feeder error's alarm bit and reply 2; the failure is of no line.
    void PA_vFail(int error);
    // The same for a failure on the line that record `index` holds (its number and text written).
    void PA_vFailAtLine(int error, int index);

    MAP_TData* m_pMap;
    PA_TPData* m_pData;
    unsigned char m_nGraphics;
    unsigned char m_nPath;
    PA_CError* m_pError;
    std::atomic<bool> m_bExit{false};
};
