// Finding a file under a folder when its exact spelling is missing.
//
// Files written on one machine are read on another under names whose case differs ("System" and
// "system", ".nc" and ".NC"). Every reader that misses a file in the spelling it knows asks this one
// helper. Each component of the relative path is looked up in turn under the root: the exact spelling
// first, else an entry whose name is equal ignoring ASCII case; when several are, the one first in byte
// order is taken (folders only where a folder is needed), so the choice is the same on every run.
//
// The relative path uses '/' between components; empty and "." components are skipped. It must stay
// under the root: an absolute path or one with a ".." component is refused, as is an empty one.
#pragma once

#ifdef __cplusplus
#include <optional>
#include <string>

extern "C" {
#endif

// out (capacity outSize bytes) := root, a '/' unless root ends with one (or is empty, meaning the
// current folder), and the components as found. 1 on success; 0 when a component is missing, the path
// is refused, an argument is null or the result does not fit, with out then the empty string.
int FL_bFindFileNoCase(const char* root, const char* relative, char* out, int outSize);

#ifdef __cplusplus
}

// The same, with the path found or nothing.
std::optional<std::string> FL_bFindFileNoCase(const std::string& root, const std::string& relative);
#endif
