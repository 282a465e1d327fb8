// Undo records of a screen: pushing, undoing (single and grouped), dropping, the old area of a group move.
//
// Ownership: kinds 0, 2 and 22 refer to an object of the document; kinds 1, 20 (an object taken out of the
// document) and 3, 4, 5, 21 (a clone made before the change) own their object until the undo gives it back.
// A record that is dropped destroys what it owns; a record whose object is gone is skipped.
#include "se_CUndoBuffer.h"

#include "CPanelForgeDoc.h"
#include "se_CDrawObj.h"
#include "se_CScreenList.h"
#include "se_IView.h"

#include <algorithm>

namespace {
bool bKeepsClone(int kind) {
    return kind == SE_UNDO_MOVE || kind == SE_UNDO_RESIZE || kind == SE_UNDO_PROPERTY ||
           kind == SE_UNDO_GROUP_MOVE;
}
bool bKeepsObject(int kind) {
    return kind == SE_UNDO_ADD || kind == SE_UNDO_DELETE || kind == SE_UNDO_PASTE ||
           kind == SE_UNDO_GROUP_DELETE || kind == SE_UNDO_GROUP_PASTE;
}
bool bGrouped(int kind) {
    return kind == SE_UNDO_GROUP_DELETE || kind == SE_UNDO_GROUP_MOVE || kind == SE_UNDO_GROUP_PASTE;
}
} // namespace

se_CUndoBuffer::~se_CUndoBuffer() {
    if (bOwnsObject() && m_pObject != nullptr) m_pObject->se_vRemove();
}

bool se_CUndoBuffer::bOwnsObject() const {
    return m_nUndoKind == SE_UNDO_DELETE || m_nUndoKind == SE_UNDO_GROUP_DELETE || bKeepsClone(m_nUndoKind);
}

se_CDrawObj* se_CUndoBuffer::opRelease() {
    se_CDrawObj* o = m_pObject;
    m_pObject = nullptr;
    return o;
}

void se_CScreenList::PushUndoBuffer(int kind, se_CDrawObj* obj, int count, int position) {
    if (obj == nullptr || (!bKeepsObject(kind) && !bKeepsClone(kind))) return;
    se_CDrawObj* kept = bKeepsClone(kind) ? obj->se_opClone(0) : obj;
    if (kept == nullptr) return;
    auto rec = std::make_unique<se_CUndoBuffer>();
    rec->m_pObject = kept;
    rec->m_nUndoKind = kind;
    rec->m_nGroupCount = bGrouped(kind) ? count : 0;
    rec->m_nPosition = position;
    kept->m_nUndoMark = kind;
    m_undoList.push_back(std::move(rec));
    if (obj->m_pDocument != nullptr) obj->m_pDocument->SetModifiedFlag(true);
}

void se_CScreenList::vResetUndoList(se_CDrawObj* from, se_CDrawObj* to) {
    if (from == nullptr || to == nullptr) return;
    for (auto& rec : m_undoList)
        if (rec->m_pObject == from) rec->m_pObject = to;
    to->m_nUndoMark = from->m_nUndoMark;
}

void se_CScreenList::vUndoDecrease(int n) {
    const int drop = n == 0 ? 1 : n;
    for (int i = 0; i < drop && !m_undoList.empty(); ++i) {
        std::unique_ptr<se_CUndoBuffer> rec = std::move(m_undoList.back());
        m_undoList.pop_back();
        if (rec->bOwnsObject() && rec->m_pObject != nullptr)
            for (auto& other : m_undoList) // nothing may refer to the object that goes with the record
                if (other->m_pObject == rec->m_pObject) other->m_pObject = nullptr;
        --m_nUndoCount;
    }
}

se_TRect se_CScreenList::cGetOldRect() const {
    se_TRect r;
    if (m_undoList.empty() || m_undoList.back()->m_nUndoKind != SE_UNDO_GROUP_MOVE) return r;
    const int count = std::min<int>(m_undoList.back()->m_nGroupCount, static_cast<int>(m_undoList.size()));
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const se_CDrawObj* o = m_undoList[m_undoList.size() - 1 - i]->m_pObject;
        if (o == nullptr) continue;
        const se_TRect f = o->m_rcFrame.normalized();
        if (first) {
            r = f;
            first = false;
        } else {
            r = {std::min(r.left, f.left), std::min(r.top, f.top), std::max(r.right, f.right),
                 std::max(r.bottom, f.bottom)};
        }
    }
    return r;
}

void se_CScreenList::PopUndoBuffer(CPanelForgeDoc& doc, se_IView* view) {
    if (m_undoList.empty()) return;
    if (view != nullptr) view->vClearSelection();
    auto popNewest = [this] {
        std::unique_ptr<se_CUndoBuffer> rec = std::move(m_undoList.back());
        m_undoList.pop_back();
        return rec;
    };
    auto select = [view](se_CDrawObj* o, bool front) {
        if (view == nullptr) return;
        view->vSelect(o, front);
        view->vInvalidateObject(o);
    };
    // Takes a document object out and destroys it (no record refers to it afterwards).
    auto destroy = [this, &doc](se_CDrawObj* o) {
        if (o == nullptr) return;
        doc.vRemoveObject(o);
        for (auto& other : m_undoList)
            if (other->m_pObject == o) other->m_pObject = nullptr;
        o->se_vRemove();
    };
    // A clone takes the place of the object at its position; the replaced object is destroyed.
    auto replace = [this, &doc, &select](std::unique_ptr<se_CUndoBuffer> rec) {
        se_CDrawObj* clone = rec->opRelease();
        se_CDrawObj* old = doc.opReplaceObject(clone, rec->m_nPosition, nullptr);
        if (old == nullptr) { // nothing at that position any more
            clone->se_vRemove();
            return;
        }
        vResetUndoList(old, clone);
        for (auto& other : m_undoList)
            if (other->m_pObject == old) other->m_pObject = nullptr;
        old->se_vRemove();
        select(clone, false);
    };

    const int kind = m_undoList.back()->m_nUndoKind;
    const int count = m_undoList.back()->m_nGroupCount;
    if (m_undoList.back()->m_pObject == nullptr) { // its object went with a dropped record
        popNewest();
        return;
    }
    switch (kind) {
    case SE_UNDO_ADD:
    case SE_UNDO_PASTE: {
        std::unique_ptr<se_CUndoBuffer> rec = popNewest();
        se_CDrawObj* obj = rec->opRelease();
        if (obj->m_nKind == SE_KIND_AXIS_DATA && !m_undoList.empty()) {
            // The axis data object came with its group title: the record before it goes too.
            std::unique_ptr<se_CUndoBuffer> title = popNewest();
            if (!title->bOwnsObject()) destroy(title->opRelease());
        }
        destroy(obj);
        break;
    }
    case SE_UNDO_DELETE: {
        std::unique_ptr<se_CUndoBuffer> rec = popNewest();
        se_CDrawObj* obj = rec->opRelease();
        doc.vAddObject(obj, rec->m_nPosition);
        select(obj, false);
        break;
    }
    case SE_UNDO_MOVE:
    case SE_UNDO_RESIZE:
    case SE_UNDO_PROPERTY:
        replace(popNewest());
        break;
    case SE_UNDO_GROUP_DELETE: {
        std::vector<std::unique_ptr<se_CUndoBuffer>> group;
        while (!m_undoList.empty() && static_cast<int>(group.size()) < count &&
               m_undoList.back()->m_nUndoKind == kind && m_undoList.back()->m_pObject != nullptr &&
               m_undoList.back()->m_pObject->m_nUndoMark == kind)
            group.push_back(popNewest());
        // Back at their old positions: the lowest first, so that each lands where it was.
        std::stable_sort(group.begin(), group.end(),
                         [](const auto& a, const auto& b) { return a->m_nPosition < b->m_nPosition; });
        for (auto& rec : group) {
            se_CDrawObj* obj = rec->opRelease();
            doc.vAddObject(obj, rec->m_nPosition);
            select(obj, true);
        }
        break;
    }
    case SE_UNDO_GROUP_MOVE:
        for (int handled = 0;
             handled < count && !m_undoList.empty() && m_undoList.back()->m_nUndoKind == kind &&
             m_undoList.back()->m_pObject != nullptr && m_undoList.back()->m_pObject->m_nUndoMark == kind;
             ++handled)
            replace(popNewest());
        break;
    case SE_UNDO_GROUP_PASTE:
        for (int handled = 0;
             handled < count && !m_undoList.empty() && m_undoList.back()->m_nUndoKind == kind &&
             m_undoList.back()->m_pObject != nullptr && m_undoList.back()->m_pObject->m_nUndoMark == kind;
             ++handled) {
            std::unique_ptr<se_CUndoBuffer> rec = popNewest();
            destroy(rec->opRelease());
        }
        break;
    default:
        popNewest();
        break;
    }
}
