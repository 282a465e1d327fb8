// The program folder layout: where programs live, how they and their companions are named, and the file
// operations that carry the companions along.
//
// A program is a plain text file "<folder><base><extension>" (the folder ends in '/'). Beside it may stand a
// one-line comment "<folder><base>.nct" and a preview picture "<folder><base>.bmp"; both are found without
// regard to case (a picture the live tool-path screen wrote is "<base>.Bmp"). What each operation does with
// the companions:
//
//   operation                 program                  comment (.nct)               picture (.bmp)
//   copy into a folder        copied                   copied beside it (replacing) not copied
//   move into a folder        moved                    moved                        not moved
//   rename in place           gets the new name        follows the new base name    keeps its name
//   copy under a new name     copied                   copied under the new base    not copied
//   delete                    deleted                  deleted                      not deleted
//
// A companion that is missing or cannot be handled leaves the program's operation as it is.
//
// Keeping data safe: a move or rename never replaces a file, not even across file systems (where the file
// is copied to a temporary name in the target folder, synced, linked to its name without replacing and only
// then removed from the source); a copy is written to a temporary name and put in place only when whole,
// so a failed copy leaves no partial file; a comment is written the same way, so a failed write keeps the
// old comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder of the programs under the system directory (which ends in '/').
inline constexpr const char* pm_kProgramFolder = "NC/";
// The extension a typed name without any '.' gets.
inline constexpr const char* pm_kDefaultExtension = ".nc";
inline constexpr const char* pm_kCommentExtension = ".nct";
inline constexpr const char* pm_kPictureExtension = ".bmp";
// Readers show at most this many bytes of a comment (cut at a character boundary).
inline constexpr std::size_t pm_kCommentShown = 253;
// The comment editor stores at most this many bytes.
inline constexpr std::size_t pm_kCommentStored = 255;

// "<sysPath>NC/"
std::string pm_sProgramFolder(const std::string& sysPath);
// Creates the folder (and its parents) when it is missing; true when it exists afterwards.
bool pm_bEnsureFolder(const std::string& folder);

// A path split into folder (up to and with the last '/'), base name and extension (from the last '.'
// behind the last '/', the dot included; empty when there is none).
struct pm_TPathParts {
    std::string sFolder, sBase, sExt;
};
pm_TPathParts pm_tSplitPath(const std::string& path);
// The name with extension behind the last '/'.
std::string pm_sFileName(const std::string& path);
// True when the path's extension equals one of the given ones without regard to (ASCII) case.
bool pm_bHasExtension(const std::string& path, const std::vector<std::string>& extensions);
// A typed name without any '.' gets ".nc".
std::string pm_sWithDefaultExtension(const std::string& name);
// A name an operator may give a file in its folder: not empty, no '/' or NUL, not "." or "..". A name that
// would put the file into another folder is refused.
bool pm_bIsPlainName(const std::string& name);

// "<folder><base>.nct" as the writers spell it.
std::string pm_sCommentPath(const std::string& programPath);
// The picture's path as the picture window forms it: the program's path without its last three characters
// (the ".nc"), then ".bmp".
std::string pm_sPicturePath(const std::string& programPath);
// The existing file of a companion path, found case-insensitively in its folder; empty when none.
std::string pm_sFindNoCase(const std::string& path);

// The comment of a program: the first line of its .nct, cut at the first line feed and to 253 bytes; empty
// when the file is missing, empty or unreadable.
std::string pm_sReadComment(const std::string& programPath);
// Stores a comment (cut to 255 bytes at a character boundary): an empty text deletes the .nct; any other is
// written whole, without a line end, to a temporary file that then replaces the .nct. False when the
// comment could not be stored; the old comment is then kept.
bool pm_bWriteComment(const std::string& programPath, const std::string& text);

// Results of the program operations.
enum pm_EResult : int {
    pm_kDone = 0,    // the program was copied, moved, renamed or deleted
    pm_kExists = 1,  // the target exists and was not to be replaced
    pm_kNoSpace = 2, // the target's file system is full
    pm_kRefused = 3, // the file system refused it (missing source, rights, a bad name ...)
};

// Copies a program to target (a whole path); its .nct is copied beside the copy, replacing one there. With
// replace false an existing target is left alone (pm_kExists).
pm_EResult pm_eCopyProgram(const std::string& source, const std::string& target, bool replace);
// Moves a program to target (a whole path) and its .nct beside it; never replaces an existing file.
pm_EResult pm_eMoveProgram(const std::string& source, const std::string& target);
// Gives a program a new name in its folder (".nc" appended to a name without '.'); the .nct follows the new
// base name, the picture keeps its name. A name that is not plain (pm_bIsPlainName) is refused. On success
// newPath holds the program's new path.
pm_EResult pm_eRenameProgram(const std::string& path, const std::string& newName, std::string& newPath);
// Deletes a program and its .nct.
pm_EResult pm_eDeleteProgram(const std::string& path);

// Moves one file to a path that must not exist, also across file systems; never replaces a file.
pm_EResult pm_eMoveFileNoReplace(const std::string& source, const std::string& target);
// Copies one file: written to a temporary file in the target's folder, synced, then put in place
// (replacing only with replace true). No partial target is left behind.
pm_EResult pm_eCopyFile(const std::string& source, const std::string& target, bool replace);

// The tests' seam: a copy or a comment write fails with "no space" once this many bytes were written
// (negative: never).
void pm_vSetCopyFaultAfter(std::int64_t bytes);
