// The creation tools: each makes the objects of its kind at the press point (canvas coordinates), hands
// them to the document and records them as undo steps; after the release the select tool is current.
#include "CPanelForgeView.h"
#include "se_CDrawTool.h"
#include "se_Cursors.h"
#include "se_Message.h"

#include <QFileDialog>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kUndoCreated = 0;    // undo record of a new object
constexpr int kAxisDataBelow = 40; // the axis data object of a new group lies this far below its title
constexpr int kKeyPartGap = 3;     // the key part starts this far right of its title's frame
constexpr const char* kCaptionQuestion = "Question";
constexpr const char* kCaptionError = "Error !!";
constexpr const char* kMsgReplace =
    "Bmp 폴더에 같은 이름의 비트맵 파일이 있습니다.\n%s\n"
    "예: 새 파일로 바꿉니다.  아니요: 있는 파일을 씁니다.  취소: 만들지 않습니다.";
constexpr const char* kMsgCopyFailed = "비트맵 파일을 Bmp 폴더에 복사하지 못했습니다.\n%s\n-> %s\n(%s)";

se_TRect rcAt(se_TPoint c) {
    return {c.x, c.y, c.x, c.y};
}

// Font and colours, size, and the document adds it at the end of the current screen.
void vPrepare(CPanelForgeView* view, se_CDrawObj* o) {
    o->se_vInitFontColor();
    o->se_vRecalcRect(0, 0, 0, 0);
    if (CPanelForgeDoc* doc = view->opDocument()) doc->vAddObject(o, -1);
}

void vRecord(CPanelForgeView* view, se_CDrawObj* o) {
    view->vUndoCountUp();
    view->vPushUndo(kUndoCreated, o);
}

// The press of a creation tool: the new object alone selected, its lower right corner dragged.
void vCommonPress(se_CDrawTool* tool, CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw,
                  se_CDrawObj* made) {
    tool->se_CDrawTool::se_vOnButtonDown(view, flags, point, raw);
    se_CDrawTool::se_bJustCreated = 1;
    view->vSelectObject(made, false);
    se_CDrawTool::se_ptDrag = point;
    se_CDrawTool::se_nSelectMode = SE_SELECT_SIZE;
    se_CDrawTool::se_nDragHandle = 1;
}

se_CDrawTool* opSelectTool() {
    return se_opFindTool(SE_TOOL_SELECT);
}

// An object a creation tool made and that no document holds yet (a release without its press finds an
// object of the document selected, which must not be added a second time).
bool bNew(const se_CDrawObj* o) {
    return o != nullptr && o->m_pDocument == nullptr;
}

// The one object the soft-key text, VString and box tools made at the last press.
se_CDrawObj* g_pMade = nullptr;

} // namespace

// ---- static text, variable data, axis data
// -------------------------------------------------------------------

void se_CPlaceTool::se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    const se_TRect r = rcAt(view->ptToCanvas(point));
    se_CDrawObj* o = nullptr;
    if (m_nTool == SE_TOOL_STEXT)
        o = new se_CDrawStext(r);
    else if (m_nTool == SE_TOOL_VDATA)
        o = new se_CDrawVdata(r);
    else
        o = new se_CDrawAxis(r, SE_KIND_AXIS_DATA);
    vCommonPress(this, view, flags, point, raw, o);
}

void se_CPlaceTool::se_vOnMouseMove(CPanelForgeView* view, unsigned, se_TPoint, se_TPoint) {
    view->vSetToolCursor(se_oAppCursor(SE_CURSOR_PLACE));
}

void se_CPlaceTool::se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    opSelectTool()->se_vOnButtonUp(view, flags, point, raw);
    if (view->selection().empty()) return;
    se_CDrawObj* o = view->selection().back();
    if (!bNew(o)) return;
    vPrepare(view, o);
    view->vUpdate(PF_HINT_SELECTION, nullptr);
    vRecord(view, o);
}

// ---- axis group
// ---------------------------------------------------------------------------------------------

void se_CAxisGroupTool::se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point,
                                         se_TPoint raw) {
    const se_TPoint c = view->ptToCanvas(point);
    vCommonPress(this, view, flags, point, raw, new se_CDrawAxis(rcAt(c), SE_KIND_AXIS_TITLE));
    view->vSelectObject(new se_CDrawAxis(rcAt({c.x, c.y + kAxisDataBelow}), SE_KIND_AXIS_DATA), true);
}

void se_CAxisGroupTool::se_vOnMouseMove(CPanelForgeView* view, unsigned, se_TPoint, se_TPoint) {
    view->vSetToolCursor(se_oAppCursor(SE_CURSOR_PLACE));
}

void se_CAxisGroupTool::se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point,
                                       se_TPoint raw) {
    opSelectTool()->se_vOnButtonUp(view, flags, point, raw);
    const std::vector<se_CDrawObj*> sel = view->selection();
    for (se_CDrawObj* o : sel) {
        if (!bNew(o)) continue;
        vPrepare(view, o);
        vRecord(view, o);
        view->vUpdate(PF_HINT_SELECTION, nullptr);
    }
}

// ---- key-in box
// ---------------------------------------------------------------------------------------------

void se_CKBoxTool::se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    vCommonPress(this, view, flags, point, raw,
                 new se_CDrawKBox(rcAt(view->ptToCanvas(point)), SE_KIND_KBOX_TITLE));
}

void se_CKBoxTool::se_vOnMouseMove(CPanelForgeView* view, unsigned, se_TPoint, se_TPoint) {
    view->vSetToolCursor(se_oAppCursor(SE_CURSOR_PLACE));
}

void se_CKBoxTool::se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    opSelectTool()->se_vOnButtonUp(view, flags, point, raw);
    if (view->selection().empty()) return;
    se_CDrawObj* title = view->selection().back();
    if (!bNew(title)) return;
    vPrepare(view, title);
    vRecord(view, title);
    const se_TPoint at{title->m_rcFrame.right + kKeyPartGap, title->m_nY};
    auto* key = new se_CDrawKBox(rcAt(at), SE_KIND_KBOX_KEY);
    view->vSelectObject(key, true);
    vPrepare(view, key);
    vRecord(view, key);
    view->vUpdate(PF_HINT_SELECTION, nullptr);
}

// ---- soft-key text, VString
// ---------------------------------------------------------------------------------

void se_CSizedTextTool::se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point,
                                         se_TPoint raw) {
    const se_TRect r = rcAt(view->ptToCanvas(point));
    se_CDrawObj* o = nullptr;
    if (m_nTool == SE_TOOL_FTEXT)
        o = new se_CDrawFtext(r);
    else
        o = new se_CDrawVdata(r);
    vCommonPress(this, view, flags, point, raw, o);
    vPrepare(view, o);
    g_pMade = o;
}

void se_CSizedTextTool::se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point,
                                        se_TPoint raw) {
    if (m_nTool == SE_TOOL_FTEXT) {
        view->vSetToolCursor(se_oAppCursor(SE_CURSOR_PLACE));
        return;
    }
    view->vSetToolCursor(Qt::CrossCursor);
    opSelectTool()->se_vOnMouseMove(view, flags, point, raw);
}

void se_CSizedTextTool::se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point,
                                       se_TPoint raw) {
    if (point == se_ptDown && g_pMade != nullptr) {
        // A click makes nothing: the object goes again and the click selects as the select tool's would.
        se_CDrawObj* made = g_pMade;
        g_pMade = nullptr;
        if (CPanelForgeDoc* doc = view->opDocument()) doc->vRemoveObject(made);
        view->vDeselect(made);
        made->se_vRemove();
        opSelectTool()->se_vOnButtonDown(view, flags, point, raw);
    }
    g_pMade = nullptr;
    opSelectTool()->se_vOnButtonUp(view, flags, point, raw);
}

// ---- box
// ----------------------------------------------------------------------------------------------------

void se_CBoxTool::se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    auto* box = new se_CDrawBox(rcAt(view->ptToCanvas(point)));
    vCommonPress(this, view, flags, point, raw, box);
    box->se_vInitFontColor();
    if (CPanelForgeDoc* doc = view->opDocument()) doc->vAddObject(box, -1);
    view->vUpdate(PF_HINT_SELECTION, nullptr);
    g_pMade = box;
}

void se_CBoxTool::se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    view->vSetToolCursor(Qt::CrossCursor);
    opSelectTool()->se_vOnMouseMove(view, flags, point, raw);
}

void se_CBoxTool::se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    se_CDrawObj* made = g_pMade;
    g_pMade = nullptr;
    if (point == se_ptDown && made != nullptr) {
        // A click makes no box: it goes again and the click selects as the select tool's would.
        view->vUpdate(PF_HINT_SELECTION, nullptr);
        view->vSelectObject(nullptr, false);
        if (CPanelForgeDoc* doc = view->opDocument()) doc->vRemoveObject(made);
        view->vDeselect(made);
        made->se_vRemove();
        made = nullptr;
        opSelectTool()->se_vOnButtonDown(view, flags, point, raw);
    }
    opSelectTool()->se_vOnButtonUp(view, flags, point, raw);
    if (made != nullptr) vRecord(view, made);
}

// ---- bitmap
// -------------------------------------------------------------------------------------------------

namespace {

std::string sOpenBitmap(CPanelForgeView* view, const std::string& folder) {
    if (view->hooks.openBitmap) return view->hooks.openBitmap(folder);
    QFileDialog dlg(view, QString(), QString::fromStdString(folder),
                    QStringLiteral("Bitmap file(*.bmp);;All file (*.*)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix(QStringLiteral("bmp"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().front().toStdString();
}

bool bSameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

// The bitmap's path inside the data folder: the chosen file itself when it lies there, else a copy of it.
// Empty when nothing is to be made (the copy failed, or the user kept neither file).
std::string sPlaceInDataFolder(const std::string& chosen, const std::string& folder,
                               const std::string& name) {
    const fs::path source(chosen);
    // The description files name a bitmap by its name alone and find it in the data folder itself, so a
    // file in any other folder (a sub-folder too) is copied there.
    if (bSameFolder(source.parent_path(), fs::path(folder))) return chosen;
    const fs::path target = fs::path(folder) / (name + ".bmp");
    std::error_code ec;
    if (fs::exists(target, ec)) {
        char text[2048];
        std::snprintf(text, sizeof text, kMsgReplace, target.string().c_str());
        const int answer = se_nMessageBox(text, kCaptionQuestion, SE_MB_YESNOCANCEL);
        if (answer == SE_ID_NO) return target.string();
        if (answer != SE_ID_YES) return {};
    }
    ec.clear();
    fs::create_directories(target.parent_path(), ec);
    if (!ec) fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        char text[2048];
        std::snprintf(text, sizeof text, kMsgCopyFailed, chosen.c_str(), target.string().c_str(),
                      ec.message().c_str());
        se_nMessageBox(text, kCaptionError, SE_MB_OK);
        return {};
    }
    return target.string();
}

} // namespace

void se_CBmpTool::se_vOnButtonDown(CPanelForgeView* view, unsigned, se_TPoint point, se_TPoint) {
    view->vSelectObject(nullptr, false);
    const std::string folder = view->sBitmapFolder();
    const std::string chosen = sOpenBitmap(view, folder);
    if (chosen.empty()) return; // cancelled: the tool stays current and the next press asks again
    const std::string name = fs::path(chosen).stem().string();
    const std::string path = sPlaceInDataFolder(chosen, folder, name);
    if (path.empty()) return;
    const se_TPoint c = view->ptToCanvas(point);
    auto* bmp = new se_CDrawBmp(rcAt(c));
    bmp->m_strFile = name;
    bmp->m_strText = path;
    bmp->m_nX = c.x;
    bmp->m_nY = c.y;
    bmp->se_vInitFontColor();
    bmp->se_vRecalcRect(0, 0, 0, 0);
    if (CPanelForgeDoc* doc = view->opDocument()) doc->vAddObject(bmp, -1);
    vRecord(view, bmp);
    se_bJustCreated = 1;
    view->vSelectObject(bmp, false);
    se_nCurrentTool = SE_TOOL_SELECT;
}

void se_CBmpTool::se_vOnMouseMove(CPanelForgeView* view, unsigned, se_TPoint, se_TPoint) {
    view->vSetToolCursor(se_oAppCursor(SE_CURSOR_PLACE));
}

void se_CBmpTool::se_vOnButtonUp(CPanelForgeView* view, unsigned, se_TPoint, se_TPoint) {
    if (!view->selection().empty()) view->vUpdate(PF_HINT_ALL, nullptr);
}
