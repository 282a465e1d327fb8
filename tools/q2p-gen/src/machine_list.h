// The machine list: a readable text form of a machine's parameter map, one value a line.
//
//     # comment line
//     <kind> <index> <element> <value> [comment]
//
// kind 0-5 are the parameter blocks of the system map (index: the path 0-2, for kind 5 the machine axis
// 0-31; element: the parameter number within the block), value a decimal number. Kind 8 is an axis name
// (index: the axis 0-31, element 0), kind 9 the machine name (index 0, element 0), and "ncpath" the NC
// program directory of a path (index: the path, element 0); their value is a text, in double quotes when
// it holds blanks. In a text, "${ROOT}" stands for the installation root (ending with '/'). Everything
// after the value is a comment. Blank lines and lines starting with '#' are skipped.
#pragma once

#include <istream>
#include <string>

#include "MAP_TData.h"

namespace qv::q2pgen {

struct ListError {
    int line = 0;        // 1-based line of the fault
    std::string message; // what is wrong with it
};

// Puts every value of the list into the map. False at the first bad line, with error set; the map then
// holds the values of the lines before it.
bool applyMachineList(std::istream& in, const std::string& root, MAP_TData& map, ListError& error);

} // namespace qv::q2pgen
