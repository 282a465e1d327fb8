/*
 * Keeps line marks in a doubly linked list, sorted by line, between two end nodes that are members
 * of the object. Since there is a neighbour on both sides of each mark, linking and unlinking need
 * no special case at the ends.
 */
#include "pe_CMarkList.h"

pe_CMarkList::pe_CMarkList() {
    m_tHead.opNext = &m_tTail;
    m_tTail.opPrev = &m_tHead;
}

pe_CMarkList::~pe_CMarkList() {
    vClear();
}

// Equal lines are not merged: the new mark goes behind those with the same line.
void pe_CMarkList::vInsert(int line) {
    TMark* at = m_tHead.opNext;
    while (at != &m_tTail && at->nLine <= line)
        at = at->opNext;
    auto* m = new TMark{line, at->opPrev, at};
    at->opPrev->opNext = m;
    at->opPrev = m;
}

// Ignores null and the end nodes, so a failed opFind may be passed straight in. The mark is
// deleted, so fetch its neighbour first when walking the list.
void pe_CMarkList::vUnlink(TMark* mark) {
    if (mark == nullptr || mark == &m_tHead || mark == &m_tTail) return;
    mark->opPrev->opNext = mark->opNext;
    mark->opNext->opPrev = mark->opPrev;
    delete mark;
}

void pe_CMarkList::vClear() {
    while (!bEmpty())
        vUnlink(m_tHead.opNext);
}

pe_CMarkList::TMark* pe_CMarkList::opFind(int line) {
    for (TMark* m = m_tHead.opNext; m != &m_tTail; m = m->opNext)
        if (m->nLine == line) return m;
    return nullptr;
}

// The first hit is the nearest mark at or after the line, because the list is sorted.
pe_CMarkList::TMark* pe_CMarkList::opFindFrom(int line) {
    for (TMark* m = m_tHead.opNext; m != &m_tTail; m = m->opNext)
        if (m->nLine >= line) return m;
    return nullptr;
}

pe_CMarkList::TMark* pe_CMarkList::opFirst() {
    return bEmpty() ? nullptr : m_tHead.opNext;
}

pe_CMarkList::TMark* pe_CMarkList::opLast() {
    return bEmpty() ? nullptr : m_tTail.opPrev;
}

pe_CMarkList::TMark* pe_CMarkList::opNext(TMark* mark) {
    return mark == nullptr || mark->opNext == &m_tTail ? nullptr : mark->opNext;
}

pe_CMarkList::TMark* pe_CMarkList::opPrev(TMark* mark) {
    return mark == nullptr || mark->opPrev == &m_tHead ? nullptr : mark->opPrev;
}

void pe_CMarkList::vShift(int a, int p, int q) {
    const int d = q - p;
    if (d == 0) return;
    // For a positive d, a counts lines after the shift: a = 10 and d = 2 move marks from 8 on, and
    // 8 becomes 10. For a negative d it counts lines before the shift.
    const int from = d > 0 ? a - d : a;
    for (TMark* m = m_tHead.opNext; m != &m_tTail; m = m->opNext)
        if (m->nLine >= from) m->nLine += d;
}

std::vector<int> pe_CMarkList::anLines() const {
    std::vector<int> lines;
    for (const TMark* m = m_tHead.opNext; m != &m_tTail; m = m->opNext)
        lines.push_back(m->nLine);
    return lines;
}
