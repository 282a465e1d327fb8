// The editor document: adding, replacing, removing, finding and drawing objects; the close check.
#include "CPanelForgeDoc.h"

#include "se_CScreenManager.h"
#include "se_Message.h"

#include <algorithm>

namespace {
constexpr const char* kMsgSave = "변경사항을 저장하시겠습니까??";
constexpr const char* kCaptionSave = "저장확인";
constexpr int kTrackerSelected = 1, kTrackerReference = 3;
struct TCanvas {
    int width, height;
};
constexpr TCanvas kCanvas[2] = {{640, 480}, {800, 600}}; // by resolution: small, large
} // namespace

CPanelForgeDoc::CPanelForgeDoc(se_CScreenManager* screens) : m_pScreens(screens) {}

CPanelForgeDoc::~CPanelForgeDoc() {
    vDeleteAllObjects();
}

void CPanelForgeDoc::vDeleteAllObjects() {
    std::vector<se_CDrawObj*> objects;
    objects.swap(m_objects);
    for (se_CDrawObj* o : objects)
        o->se_vRemove();
}

void CPanelForgeDoc::vAddObject(se_CDrawObj* obj, int position) {
    if (obj == nullptr) return;
    m_objects.push_back(obj);
    obj->m_pDocument = this;
    se_CScreenList* screen = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    if (screen == nullptr) return;
    if (screen == m_pScreens->se_opGetCommonScreen()) obj->m_bCommon = 1;
    std::vector<se_CDrawObj*>& list = screen->m_objList;
    if (position < 0 || position >= static_cast<int>(list.size()))
        list.push_back(obj);
    else
        list.insert(list.begin() + position, obj);
}

se_CDrawObj* CPanelForgeDoc::opReplaceObject(se_CDrawObj* newObj, int position, se_CDrawObj* oldObj) {
    se_CScreenList* screen = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    se_CDrawObj* result = nullptr;
    if (screen != nullptr && newObj != nullptr) {
        std::vector<se_CDrawObj*>& list = screen->m_objList;
        auto it = list.end();
        if (oldObj != nullptr)
            it = std::find(list.begin(), list.end(), oldObj);
        else if (position >= 0 && position < static_cast<int>(list.size()))
            it = list.begin() + position;
        if (it != list.end()) {
            if (oldObj == nullptr) result = *it;
            se_CDrawObj* out = *it;
            *it = newObj;
            std::erase(m_objects, out);
            m_objects.push_back(newObj);
            newObj->m_pDocument = this;
        }
    }
    SetModifiedFlag(true);
    return result;
}

void CPanelForgeDoc::vRemoveObject(se_CDrawObj* obj) {
    std::erase(m_objects, obj);
    se_CScreenList* screen = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    if (screen != nullptr) std::erase(screen->m_objList, obj);
    SetModifiedFlag(true);
    for (se_IView* v : m_views)
        v->vDeselect(obj);
}

se_CDrawObj* CPanelForgeDoc::opObjectAt(int x, int y, const se_IView* view) const {
    const std::vector<se_CDrawObj*>* list = opGetObjects();
    if (list == nullptr) return nullptr;
    const se_TRect probe{x, y, x + 1, y + 1};
    for (auto it = list->rbegin(); it != list->rend(); ++it)
        if ((*it)->se_bIntersects(probe, view)) return *it;
    return nullptr;
}

int CPanelForgeDoc::bSelectionAt(int x, int y, const se_IView* view) const {
    if (view == nullptr) return 0;
    const se_TRect probe{x, y, x + 1, y + 1};
    const std::vector<se_CDrawObj*>& sel = view->selection();
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        if ((*it)->se_bIntersects(probe, view)) return 1;
    return 0;
}

const std::vector<se_CDrawObj*>* CPanelForgeDoc::opGetObjects() const {
    se_CScreenList* screen = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    return screen != nullptr ? &screen->m_objList : nullptr;
}

void CPanelForgeDoc::vDrawObjects(QPainter* dc, se_IView* view) {
    if (m_pScreens == nullptr) return;
    const TCanvas canvas = kCanvas[m_pScreens->m_nResolution == 1 ? 1 : 0];
    const std::vector<se_CDrawObj*> none;
    const std::vector<se_CDrawObj*>& sel = view != nullptr ? view->selection() : none;
    auto isSelected = [&sel](const se_CDrawObj* o) {
        return std::find(sel.begin(), sel.end(), o) != sel.end();
    };
    auto drawScreen = [&](se_CScreenList* screen, bool filterAlmOp) {
        for (se_CDrawObj* o : screen->m_objList) {
            if (o->m_nX < 0 || o->m_nX >= canvas.width || o->m_nY < 0 || o->m_nY >= canvas.height) continue;
            if (filterAlmOp && (o->m_nKind == SE_KIND_ALARM || o->m_nKind == SE_KIND_OP) &&
                (view == nullptr || !view->bShowAlmOp()))
                continue;
            o->se_vDraw(dc);
            if (isSelected(o)) o->se_vDrawTracker(dc, kTrackerSelected);
        }
        if (sel.size() > 1) sel.back()->se_vDrawTracker(dc, kTrackerReference);
    };
    se_CScreenList* current = m_pScreens->se_opGetCurrentScreen();
    if (current != nullptr && current->m_bInUse != 0) drawScreen(current, true);
    if (se_CScreenList* common = m_pScreens->se_opGetCommonScreen()) drawScreen(common, false);
}

bool CPanelForgeDoc::SaveModified() {
    if (!IsModified()) return true;
    switch (se_nMessageBox(kMsgSave, kCaptionSave, SE_MB_YESNOCANCEL)) {
    case SE_ID_YES:
        if (m_fnSaveProject) m_fnSaveProject();
        return true;
    case SE_ID_NO:
        return true;
    default:
        return false;
    }
}

void CPanelForgeDoc::vRemoveView(se_IView* view) {
    std::erase(m_views, view);
}

void CPanelForgeDoc::vUpdateAllViews(int hint, se_CDrawObj* obj) {
    for (se_IView* v : m_views)
        v->vUpdate(hint, obj);
}

int CPanelForgeDoc::nShownAxisCount() const {
    return m_pScreens != nullptr ? m_pScreens->m_nShownAxisCount : -1;
}

int CPanelForgeDoc::nActiveSelectionCount() const {
    return m_views.empty() ? 0 : static_cast<int>(m_views.front()->selection().size());
}

void CPanelForgeDoc::vSelectedKeyColors(int* fore, int* back) const {
    const se_CScreenList* screen = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    if (fore != nullptr) *fore = screen != nullptr ? screen->m_nSelForeColor : -1;
    if (back != nullptr) *back = screen != nullptr ? screen->m_nSelBackColor : -1;
}
