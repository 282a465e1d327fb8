// Base class of every node kept in an ll_CMother list.
//
// The node carries its own links; a class that is to be listed derives from ll_CSun and adds its
// payload. Callers walk a list themselves through the head's first node and each node's ll_opNext.
// Both links are null while the node is in no list.
#pragma once

class ll_CSun {
public:
    ll_CSun();
    // A copy is a new node that is in no list: the links of the original belong to its own place in
    // its list, and copying them would let two nodes claim the same neighbours.
    ll_CSun(const ll_CSun& other);
    // Assigning copies the payload of a derived class only; the node keeps its own place in its list.
    ll_CSun& operator=(const ll_CSun& other);
    // The list deletes its nodes through this destructor, so derived destructors always run.
    virtual ~ll_CSun();

    ll_CSun* ll_opNext; // next node, null for the last node or an unlisted one
    ll_CSun* ll_opPrev; // previous node, null for the first node or an unlisted one
};
