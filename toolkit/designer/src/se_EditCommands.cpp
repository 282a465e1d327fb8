// Placeholder bodies of the editing commands until they are built.
#include "se_EditCommands.h"

void se_vPushUndo(se_CScreenList*, int, se_CDrawObj*, int, int) {}
void se_vUndoCountUp(se_CScreenList*) {}
void se_vUndoCountDown(se_CScreenList*, int) {}
se_TRect se_rcGetOldRect(const se_CScreenList*) {
    return {};
}
void se_vClearClipboard(std::vector<se_CDrawObj*>& clipboard) {
    for (se_CDrawObj* o : clipboard)
        delete o;
    clipboard.clear();
}
bool se_bCanCopy(const se_TEditContext&) {
    return false;
}
bool se_bCanDelete(const se_TEditContext&) {
    return false;
}
bool se_bCanPaste(const se_TEditContext&) {
    return false;
}
bool se_bCanUndo(const se_TEditContext&) {
    return false;
}
bool se_bCanAlign(const se_TEditContext&) {
    return false;
}
void se_vCopy(se_TEditContext&) {}
void se_vCut(se_TEditContext&) {}
void se_vPaste(se_TEditContext&) {}
void se_vDelete(se_TEditContext&) {}
void se_vUndo(se_TEditContext&) {}
void se_vArrowKey(se_TEditContext&, int) {}
void se_vAlign(se_TEditContext&, int) {}
void se_vSameSize(se_TEditContext&, int) {}
