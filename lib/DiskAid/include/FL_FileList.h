// The module-wide list of the directory entries that match a wildcard pattern.
//
// A pattern is a path whose last component may hold wildcards (FL_Wildcard.h): "/root/NC/*.nc" lists the
// entries of /root/NC whose names match "*.nc", files and folders alike, never "." and "..". A pattern
// without '/' lists the current folder. The names are listed without their folder. When the folder is
// missing in the spelling given, it is looked up case-insensitively (FL_FindNoCase.h).
//
// There is one list per loaded library and it is unguarded: one caller at a time fetches it with
// FL_nGetFileList, uses it and releases it with FL_vReleaseFileList.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Capacity of each name buffer of the list, terminator included; longer names are cut (at a UTF-8
// character boundary).
enum { FL_NAME_SIZE = 200 };

// Number of entries that match the pattern, 0 when none (or for a null pattern).
int FL_nGetFileListNum(const char* pattern);

// Builds the module-wide list of the matching names in the order the folder gives them, stores the
// array in *list and returns the count. Each entry is a buffer of FL_NAME_SIZE bytes. When bKeepExt is 0
// each name is cut at its last '.'. When nothing matches, 0 is returned and *list as well as a list
// fetched earlier stay as they are; otherwise a list fetched earlier is released first.
int FL_nGetFileList(const char* pattern, char*** list, int bKeepExt);

// Sorts the module-wide list in place: character by character after conversion to upper case, the
// characters compared as signed bytes (so bytes from 128 up sort before ASCII), the first difference
// deciding; a name that is the beginning of another sorts first.
void FL_vSortFileName();

// Frees the module-wide list; without a list it does nothing.
void FL_vReleaseFileList();

#ifdef __cplusplus
}
#endif
