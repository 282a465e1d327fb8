// The NC sub-program of a boring set: "<root>NC/NNNN.nc", generated from the bore rows, groove rows and
// machining conditions after every save of the set.
//
// The program positions at the safety height, approaches at the approach speed, cuts at the cutting speed
// (grooves along their length at the groove speed) and ends with M99. Mirroring in X and Y is applied here,
// to the coordinates, tools and spindle patterns written: a bank of the drill head is symmetric only about
// its own middle, so a mirrored pattern is written from its last spindle down.
//
// Every line ends with CR LF; coordinates are written with three decimals, speeds as whole numbers. A depth
// or Z below the work is written as the negated value ("Z-5.000" for 5, "Z5.000" for -5), so that every
// value makes one valid word.
#pragma once

#include "sb_Rows.h"

#include <string>

// The program file name of a set name: every '.', 'n' and 'c' removed when it holds ".nc", then ".nc".
std::string sb_sProgramFileName(const std::string& setName);

// The program that earlier generations of this shell run left behind: the file name of the last program
// generated without mirroring, named in the head of a mirrored one.
struct sb_TProgramMemory {
    std::string sUnmirrored;
    bool bHas = false;
};

bool sb_bMirrorX(const sb_TConditions& c);
bool sb_bMirrorY(const sb_TConditions& c);

// The program's text for a set whose conditions are in range (sb_nFirstOutOfRange is -1).
std::string sb_sProgramText(const sb_TSet& set, const std::string& fileName, const sb_TProgramMemory& memory);
