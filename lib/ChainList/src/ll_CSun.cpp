/*
 * Nodes start unlinked, and neither copying nor assignment transfers list links.
 */
#include "ll_CSun.h"

ll_CSun::ll_CSun() : ll_opNext(nullptr), ll_opPrev(nullptr) {}

ll_CSun::ll_CSun(const ll_CSun&) : ll_opNext(nullptr), ll_opPrev(nullptr) {}

ll_CSun& ll_CSun::operator=(const ll_CSun&) {
    return *this;
}

ll_CSun::~ll_CSun() {}
