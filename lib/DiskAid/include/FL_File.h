// The folder of the running program and the installation root it belongs to, file size and file existence.
#pragma once

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Capacity of the buffer FL_vGetModulePath fills, terminator included.
enum { FL_MODULE_PATH_SIZE = 400 };

// out (at least FL_MODULE_PATH_SIZE bytes) := the folder of the running program's executable with a
// trailing '/'. When the executable's path cannot be read, or does not fit the buffer (a cut path would
// name another folder), out is the empty string.
void FL_vGetModulePath(char* out);

// Size of the open file in bytes; the file position is restored. -1 for a null file or a file whose
// size cannot be found (a pipe, for instance).
long FL_lGetFileSize(FILE* f);

// 1 when the path names a file that can be opened for reading, else 0; the file is closed again.
// A folder is not a file and gives 0.
int FL_bExistFile(const char* path);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <string>

// The folder of an installation's tools (the programs the user and the build run beside the control):
// the root's tools/, as their RPATH $ORIGIN/.. says.
inline constexpr const char* kFL_ToolsFolder = "tools";

// The installation root the running program belongs to, with a trailing '/': $QV_ROOT when it is set and
// not empty, else where the program is installed: the folder of its executable, or, for a program in the
// root's tools folder, that folder's parent. Empty when the executable's path cannot be read.
std::string FL_sInstallRoot();
#endif
