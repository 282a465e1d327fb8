// Head of an intrusive doubly linked list of ll_CSun nodes.
//
// The list owns every node from the moment it is added and deletes it through its virtual destructor,
// when it is removed with ll_vDelList or when the list itself goes. The head holds the first and the
// last node, both null for an empty list; callers read them directly to walk the list.
//
// Nothing checks membership: a node passed to ll_vDelList must be in this list, and a node is added
// once only (adding a node that is already listed corrupts both lists).
#pragma once

#include "ll_CSun.h"

class ll_CMother {
public:
    ll_CMother();
    // Deletes every node still in the list, from the first to the last.
    virtual ~ll_CMother();

    // A head owns its nodes; a copy would delete them a second time.
    ll_CMother(const ll_CMother&) = delete;
    ll_CMother& operator=(const ll_CMother&) = delete;

    // Inserts the node before the first; it becomes first (and last when the list was empty).
    void ll_vFirstAddList(ll_CSun* opNode);
    // Appends the node after the last; it becomes last (and first when the list was empty).
    void ll_vLastAddList(ll_CSun* opNode);
    // Unlinks the node and deletes it; a null node is ignored.
    void ll_vDelList(ll_CSun* opNode);
    // Deletes the first node until the list is empty.
    void ll_vDelListAll();

    ll_CSun* ll_opFirst; // first node, null when the list is empty
    ll_CSun* ll_opLast;  // last node, null when the list is empty
};
