// The run-time folder of a machine (instance): where the simulated boards keep the windows every process of
// the machine maps. The control often runs as root, and the folder's name is known in advance, so nobody
// else may own it, write into it or put a link in its place: each folder of it is made by the control
// itself with mode 0700 and checked on every use (a folder, not a symbolic link, owned by the control's
// user, writable by nobody else); a folder that fails is refused with a message naming it, and nothing in
// or behind it is touched. The files in it are opened without following a link (BatteryRam::map).
//
// Where it lies: $XDG_RUNTIME_DIR/qv/<instance>/ when XDG_RUNTIME_DIR names a folder of the control's
// user, else <$TMPDIR or /tmp>/qv-run-<uid>/<instance>/.
#pragma once

#include <string>

namespace qv::sim {

// The run-time folder of this process's instance, ending with '/' (it need not exist). Empty for an instance
// name that cannot be a folder name.
std::string runFolder();

// The path of a board's run-time files from a description's "files <prefix>": a relative prefix lies in the
// run-time folder, whose folders (the prefix's own ones too) are made and checked here; an absolute one
// stands as it is; ".<instance>" follows, so that machines of other instances never share a file. Without a
// run-time folder (see runFolder) a relative prefix lies in descriptionFolder. False (error set, naming the
// folder) when a folder fails its check or cannot be made, or when the prefix climbs out with "..".
bool runFilePrefix(const std::string& prefix, const std::string& descriptionFolder, std::string* path,
                   std::string* error);

// Removes the instance's run-time folder with the files the control made in it: plain files and folders
// only, never through a symbolic link, and nothing at all when the folder fails its check (a link in its
// place, another owner, writable by others). False when there was nothing to remove.
bool removeRunFolder();

} // namespace qv::sim
