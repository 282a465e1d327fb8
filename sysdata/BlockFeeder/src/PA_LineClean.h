// Cleaning of one program line before it becomes a block record.
#pragma once

// How a source cuts a line after the '%' cut.
enum class PA_TClean {
    // Program files of the file accessor: cut at the first ';'; without one, every CR and LF is cut off,
    // each found from the end, until none is left.
    File,
    // The editor, and files read for the editor and the DNC line: cut at the first ';'; without one, at the
    // last CR when there is one, else at the last LF.
    SingleCut,
};

// Cuts the text at the first '%', then as the mode says. The text stays NUL-terminated; an empty result
// means the line holds no block.
void PA_vCleanLine(char* text, PA_TClean mode);
