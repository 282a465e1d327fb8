// Matching a file name against a wildcard pattern the way the control's machine builders know it from
// their directory listings:
//   '*' any run of characters (dots included), '?' exactly one character (a UTF-8 character, not a byte);
//   letters match regardless of case (ASCII case folding), everything else exactly;
//   "*.*" matches every name, and a pattern ending in ".*" matches the name without any extension too
//   ("Prog.*" matches "Prog" and "Prog.nc");
//   a pattern ending in a single '.' matches only names without a dot ("*." lists names without
//   extension, "Prog." matches "Prog").
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the name matches the pattern, else 0 (also for a null argument or an empty pattern).
int FL_bMatchWildcard(const char* pattern, const char* name);

#ifdef __cplusplus
}
#endif
