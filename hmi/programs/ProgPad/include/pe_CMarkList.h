// The bookmarks of an editor: 0-based line numbers in ascending order, in a doubly linked list between two
// sentinels that carry no line. After edits two bookmarks may carry the same line.
#pragma once

#include <vector>

class pe_CMarkList {
public:
    struct TMark {
        int nLine;
        TMark* opPrev;
        TMark* opNext;
    };

    pe_CMarkList();
    ~pe_CMarkList();
    pe_CMarkList(const pe_CMarkList&) = delete;
    pe_CMarkList& operator=(const pe_CMarkList&) = delete;

    void vInsert(int line);    // in order, behind the marks of the same line
    void vUnlink(TMark* mark); // a sentinel is never unlinked
    void vClear();
    TMark* opFind(int line);     // the first mark of exactly this line; null when none
    TMark* opFindFrom(int line); // the first mark at or after the line; null when none
    TMark* opFirst();            // null when the list is empty
    TMark* opLast();
    TMark* opNext(TMark* mark); // null behind the last
    TMark* opPrev(TMark* mark); // null before the first
    // After an edit at line a that took the line count from p to q: d = q - p; d > 0 moves every mark at
    // or after line a - d down by d, d < 0 every mark at or after line a up by |d|.
    void vShift(int a, int p, int q);
    bool bEmpty() const { return m_tHead.opNext == &m_tTail; }
    std::vector<int> anLines() const;

private:
    TMark m_tHead{-1, nullptr, nullptr};
    TMark m_tTail{-1, nullptr, nullptr};
};
