// The layer's own side of closeObjectCreation() (qv/rt/instance.h): what every create of a named object
// holds while it makes the object.
#pragma once

namespace qv::rt {

// Held by a create while it makes its object; false once the making is closed.
class CreationPermit {
public:
    CreationPermit();
    ~CreationPermit();
    CreationPermit(const CreationPermit&) = delete;
    CreationPermit& operator=(const CreationPermit&) = delete;
    explicit operator bool() const { return granted_; }

private:
    bool granted_;
};

} // namespace qv::rt
