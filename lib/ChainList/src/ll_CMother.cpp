/*
 * Links, unlinks and deletes heap-allocated nodes; each operation keeps ll_opFirst and ll_opLast
 * both null or both set.
 */
#include "ll_CMother.h"

ll_CMother::ll_CMother() : ll_opFirst(nullptr), ll_opLast(nullptr) {}

ll_CMother::~ll_CMother() {
    if (ll_opFirst != nullptr) ll_vDelListAll();
}

void ll_CMother::ll_vFirstAddList(ll_CSun* opNode) {
    if (opNode == nullptr) return;
    opNode->ll_opPrev = nullptr;
    // Must read the old first node before ll_opFirst is replaced below.
    opNode->ll_opNext = ll_opFirst;
    if (ll_opFirst != nullptr)
        ll_opFirst->ll_opPrev = opNode;
    else
        ll_opLast = opNode;
    ll_opFirst = opNode;
}

void ll_CMother::ll_vLastAddList(ll_CSun* opNode) {
    if (opNode == nullptr) return;
    opNode->ll_opNext = nullptr;
    opNode->ll_opPrev = ll_opLast;
    if (ll_opLast != nullptr)
        ll_opLast->ll_opNext = opNode;
    else
        ll_opFirst = opNode;
    ll_opLast = opNode;
}

void ll_CMother::ll_vDelList(ll_CSun* opNode) {
    if (opNode == nullptr) return;
    if (opNode == ll_opFirst) {
        if (opNode->ll_opNext != nullptr) {
            opNode->ll_opNext->ll_opPrev = opNode->ll_opPrev;
            ll_opFirst = opNode->ll_opNext;
        } else {
            ll_opFirst = nullptr;
            ll_opLast = nullptr;
        }
    } else if (opNode == ll_opLast) {
        // The node is not the first here, so a listed node has a predecessor.
        opNode->ll_opPrev->ll_opNext = opNode->ll_opNext;
        ll_opLast = opNode->ll_opPrev;
    } else {
        opNode->ll_opNext->ll_opPrev = opNode->ll_opPrev;
        opNode->ll_opPrev->ll_opNext = opNode->ll_opNext;
    }
    // Cleared before the delete, so a derived destructor sees an unlisted node.
    opNode->ll_opNext = nullptr;
    opNode->ll_opPrev = nullptr;
    delete opNode;
}

void ll_CMother::ll_vDelListAll() {
    // Ends because each call moves ll_opFirst to the next node or to null.
    while (ll_opFirst != nullptr)
        ll_vDelList(ll_opFirst);
}
