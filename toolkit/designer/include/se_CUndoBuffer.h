// One undo record of a screen. Kinds 0, 2 and 22 keep an object of the document (not owned); kinds 1 and
// 20 an object taken out of the document, and kinds 3, 4, 5 and 21 a clone made before the change: the
// record owns those until its undo gives them back to the document.
#pragma once

#include <cstdint>

class se_CDrawObj;

class se_CUndoBuffer {
public:
    se_CUndoBuffer() = default;
    ~se_CUndoBuffer();
    se_CUndoBuffer(const se_CUndoBuffer&) = delete;
    se_CUndoBuffer& operator=(const se_CUndoBuffer&) = delete;

    bool bOwnsObject() const;
    // The object leaves the record's care (given back to the document or destroyed by the caller).
    se_CDrawObj* opRelease();

    se_CDrawObj* m_pObject = nullptr;
    std::int32_t m_nUndoKind = -1;
    std::int32_t m_nGroupCount = -1;
    std::int32_t m_nSpare = 0;
    std::int32_t m_nPosition = -1;
};
