// Instance naming of the named objects (shared blocks, semaphores).
//
// Every named object of a machine carries the instance name as a prefix, so that several simulated machines
// and every test run side by side on one host without seeing each other's blocks.
#pragma once

#include <string>
#include <string_view>

namespace qv::rt {

// $QV_INSTANCE, or "qv" when it is unset or empty.
std::string instanceName();

// The POSIX object name of a named object: "/" + instance + "." + name.
std::string objectName(std::string_view name);

// True when name can be used for a named object: not empty, no '/', ':' or NUL, in an instance without
// '/', '.' or ':' (so that no two pairs of instance and name give one object), and short enough that the
// object name fits the host's limit.
bool validObjectName(std::string_view name);

// Ends the making of named objects in this process, for good: every later create (of a shared block or a
// semaphore) fails, opening existing objects goes on. It returns once no create of another thread is under
// way, so the names a process removes next, as it stops on a signal, are the last it makes.
void closeObjectCreation();

} // namespace qv::rt
