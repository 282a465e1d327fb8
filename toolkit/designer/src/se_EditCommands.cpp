// The editing commands of the screen editor over the view's selection and clipboard and the current screen.
//
// Pairs the description files need together are kept together: an axis group title with the axis data
// object that follows it, a key-in title with its key part, and the one alarm box and OP box of a screen,
// which are never copied, pasted or deleted. Every change pushes undo records onto the current screen.
#include "se_EditCommands.h"

#include "CPanelForgeDoc.h"
#include "se_CScreenList.h"
#include "se_IView.h"
#include "se_Message.h"

#include <Qt>

#include <algorithm>

namespace {

constexpr const char* kCaption = "Conform!!";
constexpr const char* kMsgAlmOp =
    "AlarmBox & OPBox 는 화면에 각각 하나의 데이터가 반드시 존재해야 합니다.\n따라서, "
    "복사하기/잘라내기/삭제하기/붙여넣기 기능은 사용하실수 없습니다.";
constexpr const char* kMsgAxisCopy = "Axis는 클립보드에 복사 하실수 없습니다.\n새로운 Axis를 생성하십시오.";
constexpr const char* kMsgKBoxCopy = "KBox는 한화면에 하나의 데이타만이 존재해야합니다.\n클립보드에 복사하지 "
                                     "않습니다.\n따라서, 붙여넣기(Paste) 기능은 사용하실수 없습니다.";
constexpr const char* kMsgAxisPaste =
    "Axis는 붙여넣기 하실수 없습니다.\n클립보드의 Axis 데이타를 제거합니다.";
constexpr const char* kAskAxis = "Axis는 Group과 Data가 함께 존재해야 합니다. \n함께 제거하시겠습니까?";
constexpr const char* kAskKBox = "KBox는 Title과 Data가 함께 존재해야 합니다. \n함께 제거하시겠습니까?";

// Each paste lands this far right and down of the object it was copied from (or of the previous paste).
constexpr int kPasteOffset = 5;
// The view's update hints: the whole view, the selected objects.
constexpr int kHintAll = 0, kHintSelection = 2;

bool bAlmOp(const se_CDrawObj* o) {
    return o->m_nKind == SE_KIND_ALARM || o->m_nKind == SE_KIND_OP;
}
bool bAxis(const se_CDrawObj* o) {
    return o->m_nKind == SE_KIND_AXIS_TITLE || o->m_nKind == SE_KIND_AXIS_DATA;
}
bool bKBox(const se_CDrawObj* o) {
    return o->m_nKind == SE_KIND_KBOX_TITLE || o->m_nKind == SE_KIND_KBOX_KEY;
}
// Kinds copy refuses (and so the copy command is disabled for one of them alone).
bool bNeverCopied(const se_CDrawObj* o) {
    return bAlmOp(o) || bAxis(o) || bKBox(o);
}

void vWarn(const char* text) {
    se_nMessageBox(text, kCaption, SE_MB_OK | SE_MB_ICONWARNING);
}
bool bAsk(const char* text) {
    return se_nMessageBox(text, kCaption, SE_MB_OKCANCEL | SE_MB_ICONINFORMATION) == SE_ID_OK;
}

void vRepaint(const se_TEditContext& c, int hint) {
    if (c.view != nullptr) c.view->vUpdate(hint, nullptr);
}

// Grid and snapping divide by the spacing: a spacing below 1 is taken as 1.
int nSpacing(int spacing) {
    return spacing < 1 ? 1 : spacing;
}

int nPosition(const se_CScreenList* screen, const se_CDrawObj* o) {
    if (screen == nullptr) return -1;
    const auto& l = screen->m_objList;
    const auto it = std::find(l.begin(), l.end(), o);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

bool bSelected(const se_TEditContext& c, const se_CDrawObj* o) {
    const auto& sel = c.view->selection();
    return std::find(sel.begin(), sel.end(), o) != sel.end();
}

// Moves the stored position and the frame by (dx, dy), then sizes the frame from the stored members (a
// bitmap that cannot be read keeps its frame, which has moved with it).
void vMoveBy(se_CDrawObj* o, int dx, int dy) {
    o->m_nX += dx;
    o->m_nY += dy;
    o->m_rcFrame = {o->m_rcFrame.left + dx, o->m_rcFrame.top + dy, o->m_rcFrame.right + dx,
                    o->m_rcFrame.bottom + dy};
    o->se_vRecalcRect(0, 0, 0, 0);
}

// The partner of an axis group title is the object right after it, of an axis data object the one right
// before it, when that is of the other axis kind with the same axis group number.
se_CDrawObj* opAxisPartner(const se_CScreenList* screen, const se_CDrawObj* o) {
    const int pos = nPosition(screen, o);
    if (pos < 0) return nullptr;
    const int at = o->m_nKind == SE_KIND_AXIS_TITLE ? pos + 1 : pos - 1;
    const auto& l = screen->m_objList;
    if (at < 0 || at >= static_cast<int>(l.size())) return nullptr;
    se_CDrawObj* p = l[at];
    const int other = o->m_nKind == SE_KIND_AXIS_TITLE ? SE_KIND_AXIS_DATA : SE_KIND_AXIS_TITLE;
    return p->m_nKind == other && p->m_nGroupId == o->m_nGroupId ? p : nullptr;
}
// The partner of a key-in title is the first key part of the screen, and the other way round.
se_CDrawObj* opKBoxPartner(const se_CScreenList* screen, const se_CDrawObj* o) {
    const int other = o->m_nKind == SE_KIND_KBOX_TITLE ? SE_KIND_KBOX_KEY : SE_KIND_KBOX_TITLE;
    for (se_CDrawObj* p : screen->m_objList)
        if (p->m_nKind == other) return p;
    return nullptr;
}
bool bAxisPartnerSelected(const se_TEditContext& c, const se_CDrawObj* o) {
    const int other = o->m_nKind == SE_KIND_AXIS_TITLE ? SE_KIND_AXIS_DATA : SE_KIND_AXIS_TITLE;
    for (const se_CDrawObj* s : c.view->selection())
        if (s->m_nKind == other && s->m_nGroupId == o->m_nGroupId) return true;
    return false;
}
bool bKBoxPartnerSelected(const se_TEditContext& c, const se_CDrawObj* o) {
    const int other = o->m_nKind == SE_KIND_KBOX_TITLE ? SE_KIND_KBOX_KEY : SE_KIND_KBOX_TITLE;
    for (const se_CDrawObj* s : c.view->selection())
        if (s->m_nKind == other) return true;
    return false;
}

// The commands act on the editor page, on a current screen, through the document and the view.
bool bReady(const se_TEditContext& c) {
    return c.editorPage && c.doc != nullptr && c.view != nullptr && c.screen != nullptr;
}

void vCopySelection(se_TEditContext& c) {
    se_vClearClipboard(*c.clipboard);
    for (const se_CDrawObj* o : c.view->selection()) {
        if (bAlmOp(o))
            vWarn(kMsgAlmOp);
        else if (bAxis(o))
            vWarn(kMsgAxisCopy);
        else if (bKBox(o))
            vWarn(kMsgKBoxCopy);
        else if (se_CDrawObj* clone = o->se_opClone(-1))
            c.clipboard->push_back(clone);
    }
}

// Removes the selected objects as one group; the alarm and OP boxes stay.
void vDeleteGroup(se_TEditContext& c) {
    const std::vector<se_CDrawObj*> sel = c.view->selection();
    std::vector<se_CDrawObj*> gone;
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        if (bAlmOp(*it))
            vWarn(kMsgAlmOp);
        else
            gone.push_back(*it);
    }
    if (!gone.empty()) {
        // Taken out from the highest position down, so that each record keeps the position the object had
        // before the delete, whatever the order of selection: the undo puts them back lowest first.
        std::stable_sort(gone.begin(), gone.end(), [&c](const se_CDrawObj* a, const se_CDrawObj* b) {
            return nPosition(c.screen, a) > nPosition(c.screen, b);
        });
        const int n = static_cast<int>(gone.size());
        se_vUndoCountUp(c.screen);
        for (se_CDrawObj* o : gone) {
            se_vPushUndo(c.screen, SE_UNDO_GROUP_DELETE, o, n, 0);
            c.doc->vRemoveObject(o);
        }
    }
    c.view->vClearSelection();
    vRepaint(c, kHintAll);
}

void vDeleteSelection(se_TEditContext& c) {
    // Objects whose partner question was answered: not asked again when the delete starts over.
    std::vector<const se_CDrawObj*> asked;
    for (;;) {
        if (c.view->selection().empty()) return;
        vRepaint(c, kHintSelection);
        if (c.view->selection().size() == 1) {
            se_CDrawObj* o = c.view->selection().front();
            if (bAlmOp(o)) { // the Delete key reaches here too: the screen keeps its box
                vWarn(kMsgAlmOp);
                return;
            }
            if (bAxis(o)) {
                se_CDrawObj* partner = nullptr;
                if (!bAsk(kAskAxis) || (partner = opAxisPartner(c.screen, o)) == nullptr) return;
                c.view->vSelect(partner, false);
                continue;
            }
            if (bKBox(o)) {
                if (!bAsk(kAskKBox)) return;
                if (se_CDrawObj* partner = opKBoxPartner(c.screen, o)) {
                    c.view->vSelect(partner, false);
                    continue;
                }
                // A key-in half without its partner (a hand-edited file) goes alone.
            }
            se_vUndoCountUp(c.screen);
            se_vPushUndo(c.screen, SE_UNDO_DELETE, o, 0, nPosition(c.screen, o));
            c.doc->vRemoveObject(o);
            vRepaint(c, kHintAll);
            return;
        }
        bool again = false;
        for (std::size_t i = 0; i < c.view->selection().size(); ++i) {
            se_CDrawObj* o = c.view->selection()[i];
            if (std::find(asked.begin(), asked.end(), o) != asked.end()) continue;
            if (bAxis(o) && !bAxisPartnerSelected(c, o)) {
                asked.push_back(o);
                if (!bAsk(kAskAxis)) continue; // deleted alone
                se_CDrawObj* partner = opAxisPartner(c.screen, o);
                if (partner != nullptr && !bSelected(c, partner)) {
                    c.view->vSelect(partner, false);
                    again = true;
                }
            } else if (bKBox(o) && !bKBoxPartnerSelected(c, o)) {
                asked.push_back(o);
                if (!bAsk(kAskKBox)) continue;
                se_CDrawObj* partner = opKBoxPartner(c.screen, o);
                if (partner != nullptr && !bSelected(c, partner)) c.view->vSelect(partner, false);
            }
        }
        if (again) continue;
        vDeleteGroup(c);
        return;
    }
}

} // namespace

// ---- the view's undo wrappers ---------------------------------------------------------------------------

void se_vPushUndo(se_CScreenList* screen, int kind, se_CDrawObj* obj, int count, int index) {
    if (screen == nullptr) return;
    switch (kind) {
    case SE_UNDO_MOVE:
    case SE_UNDO_RESIZE:
    case SE_UNDO_PROPERTY:
    case SE_UNDO_GROUP_DELETE:
    case SE_UNDO_GROUP_MOVE:
        index = nPosition(screen, obj);
        break;
    default:
        break;
    }
    screen->PushUndoBuffer(kind, obj, count, index);
}

void se_vUndoCountUp(se_CScreenList* screen) {
    if (screen != nullptr) screen->vUndoCntIncrease();
}

void se_vUndoCountDown(se_CScreenList* screen, int n) {
    if (screen != nullptr) screen->vUndoDecrease(n);
}

se_TRect se_rcGetOldRect(const se_CScreenList* screen) {
    return screen != nullptr ? screen->cGetOldRect() : se_TRect{};
}

void se_vClearClipboard(std::vector<se_CDrawObj*>& clipboard) {
    for (se_CDrawObj* o : clipboard)
        o->se_vRemove();
    clipboard.clear();
}

// ---- enabling
// ----------------------------------------------------------------------------------------------

bool se_bCanCopy(const se_TEditContext& c) {
    if (!bReady(c) || c.clipboard == nullptr) return false;
    const auto& sel = c.view->selection();
    return !sel.empty() && !(sel.size() == 1 && bNeverCopied(sel.front()));
}

bool se_bCanDelete(const se_TEditContext& c) {
    if (!bReady(c)) return false;
    const auto& sel = c.view->selection();
    return !sel.empty() && !(sel.size() == 1 && bAlmOp(sel.front()));
}

bool se_bCanPaste(const se_TEditContext& c) {
    return bReady(c) && c.clipboard != nullptr && !c.clipboard->empty();
}

bool se_bCanUndo(const se_TEditContext& c) {
    return c.editorPage && c.doc != nullptr && c.screen != nullptr && !c.screen->m_undoList.empty();
}

bool se_bCanAlign(const se_TEditContext& c) {
    return bReady(c) && c.view->selection().size() > 1;
}

// ---- commands
// ------------------------------------------------------------------------------------------------

void se_vCopy(se_TEditContext& c) {
    if (!se_bCanCopy(c)) return;
    vCopySelection(c);
}

void se_vCut(se_TEditContext& c) {
    if (!se_bCanDelete(c) || c.clipboard == nullptr) return;
    vCopySelection(c);
    vDeleteSelection(c);
}

void se_vPaste(se_TEditContext& c) {
    if (!se_bCanPaste(c)) return;
    std::vector<se_CDrawObj*>& clip = *c.clipboard;
    vRepaint(c, kHintSelection);
    c.view->vClearSelection();
    if (clip.size() == 1) {
        se_CDrawObj* o = clip.front();
        if (bAxis(o)) {
            vWarn(kMsgAxisPaste);
            se_vClearClipboard(clip);
        } else {
            clip.clear();
            // Joined to the document before it is sized: what a kind reads through it is there.
            c.doc->vAddObject(o, -1);
            vMoveBy(o, kPasteOffset, kPasteOffset);
            c.view->vSelect(o, false);
            // The clone is taken after the move, so the next paste lands further right and down.
            if (se_CDrawObj* clone = o->se_opClone(-1)) clip.push_back(clone);
            se_vUndoCountUp(c.screen);
            se_vPushUndo(c.screen, SE_UNDO_PASTE, o, 0, -1);
        }
    } else {
        const int n = static_cast<int>(
            std::count_if(clip.begin(), clip.end(), [](const se_CDrawObj* o) { return !bAxis(o); }));
        if (n > 0) se_vUndoCountUp(c.screen);
        const std::size_t held = clip.size();
        for (std::size_t i = 0; i < held; ++i) {
            se_CDrawObj* o = clip.front();
            clip.erase(clip.begin());
            if (bAxis(o)) {
                vWarn(kMsgAxisPaste);
                o->se_vRemove();
                continue;
            }
            c.doc->vAddObject(o, -1);
            vMoveBy(o, kPasteOffset, kPasteOffset);
            c.view->vSelect(o, false);
            if (se_CDrawObj* clone = o->se_opClone(-1)) clip.push_back(clone);
            se_vPushUndo(c.screen, SE_UNDO_GROUP_PASTE, o, n, -1);
        }
    }
    vRepaint(c, kHintAll);
}

void se_vDelete(se_TEditContext& c) {
    if (!bReady(c) || c.view->selection().empty()) return;
    vDeleteSelection(c);
}

void se_vUndo(se_TEditContext& c) {
    if (!se_bCanUndo(c)) return;
    c.screen->PopUndoBuffer(*c.doc, c.view);
    vRepaint(c, kHintAll);
}

void se_vArrowKey(se_TEditContext& c, int key) {
    if (!bReady(c) || c.view->selection().empty()) return;
    const std::vector<se_CDrawObj*> sel = c.view->selection();
    int dx = 0, dy = 0;
    if (!c.snap) {
        switch (key) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        default:
            return;
        }
    } else {
        // The first selected object lands on the neighbouring grid line; the others keep their distance.
        const int sx = nSpacing(c.gridX), sy = nSpacing(c.gridY);
        const int rx = ((sel.front()->m_nX % sx) + sx) % sx;
        const int ry = ((sel.front()->m_nY % sy) + sy) % sy;
        switch (key) {
        case Qt::Key_Left:
            dx = rx == 0 ? -sx : -rx;
            break;
        case Qt::Key_Right:
            dx = sx - rx;
            break;
        case Qt::Key_Up:
            dy = ry == 0 ? -sy : -ry;
            break;
        case Qt::Key_Down:
            dy = sy - ry;
            break;
        default:
            return;
        }
    }
    vRepaint(c, kHintSelection); // the areas they leave
    const int n = static_cast<int>(sel.size());
    se_vUndoCountUp(c.screen);
    for (se_CDrawObj* o : sel) {
        se_vPushUndo(c.screen, SE_UNDO_GROUP_MOVE, o, n, 0);
        vMoveBy(o, dx, dy);
    }
    if (c.snap) vRepaint(c, kHintAll);
    vRepaint(c, kHintSelection);
}

void se_vAlign(se_TEditContext& c, int command) {
    if (!se_bCanAlign(c)) return;
    const std::vector<se_CDrawObj*> sel = c.view->selection();
    auto edge = [command](const se_CDrawObj* o) {
        switch (command) {
        case SE_ALIGN_LEFT:
            return o->m_nX;
        case SE_ALIGN_RIGHT:
            return o->m_nX + o->m_nWidth;
        case SE_ALIGN_TOP:
            return o->m_nY;
        default:
            return o->m_nY + o->m_nHeight;
        }
    };
    if (command != SE_ALIGN_LEFT && command != SE_ALIGN_RIGHT && command != SE_ALIGN_TOP &&
        command != SE_ALIGN_BOTTOM)
        return;
    const int reference = edge(sel.back());
    std::vector<se_CDrawObj*> differing;
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        if (edge(*it) != reference) differing.push_back(*it);
    if (!differing.empty()) {
        const int i = static_cast<int>(differing.size());
        se_vUndoCountUp(c.screen);
        for (se_CDrawObj* o : differing)
            se_vPushUndo(c.screen, SE_UNDO_GROUP_MOVE, o, i, 0);
        for (se_CDrawObj* o : differing) {
            switch (command) {
            case SE_ALIGN_LEFT:
                vMoveBy(o, reference - o->m_nX, 0);
                break;
            case SE_ALIGN_RIGHT:
                vMoveBy(o, reference - o->m_nWidth - o->m_nX, 0);
                break;
            case SE_ALIGN_TOP:
                vMoveBy(o, 0, reference - o->m_nY);
                break;
            default:
                vMoveBy(o, 0, reference - o->m_nHeight - o->m_nY);
                break;
            }
        }
    }
    vRepaint(c, kHintAll);
}

void se_vSameSize(se_TEditContext& c, int command) {
    if (!se_bCanAlign(c)) return;
    if (command != SE_SAME_WIDTH && command != SE_SAME_HEIGHT && command != SE_SAME_SIZE) return;
    const std::vector<se_CDrawObj*> sel = c.view->selection();
    const se_CDrawObj* ref = sel.back();
    const bool width = command != SE_SAME_HEIGHT, height = command != SE_SAME_WIDTH;
    std::vector<se_CDrawObj*> differing;
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        if ((width && (*it)->m_nWidth != ref->m_nWidth) || (height && (*it)->m_nHeight != ref->m_nHeight))
            differing.push_back(*it);
    if (!differing.empty()) {
        // Recorded as a group move, as the alignment is, so that one undo gives the sizes back.
        const int i = static_cast<int>(differing.size());
        se_vUndoCountUp(c.screen);
        for (se_CDrawObj* o : differing)
            se_vPushUndo(c.screen, SE_UNDO_GROUP_MOVE, o, i, 0);
        for (se_CDrawObj* o : differing) {
            if (width) o->m_nWidth = ref->m_nWidth;
            if (height) o->m_nHeight = ref->m_nHeight;
            o->se_vRecalcRect(0, 0, 0, 0);
        }
    }
    vRepaint(c, kHintAll);
}
