// The editor document: the owner of every drawing object, kept in step with the current screen's object
// list; the modified flag and the close check. No document file is ever opened.
#pragma once

#include "se_CDrawObj.h"
#include "se_IView.h"

#include <functional>
#include <vector>

class se_CScreenManager;
class QPainter;

class CPanelForgeDoc : public se_IDocument {
public:
    explicit CPanelForgeDoc(se_CScreenManager* screens);
    ~CPanelForgeDoc() override;
    CPanelForgeDoc(const CPanelForgeDoc&) = delete;
    CPanelForgeDoc& operator=(const CPanelForgeDoc&) = delete;

    // position -1 at the end of the current screen's list, 0 at the front, n after element n-1.
    void vAddObject(se_CDrawObj* obj, int position);
    se_CDrawObj* opReplaceObject(se_CDrawObj* newObj, int position, se_CDrawObj* oldObj);
    void vRemoveObject(se_CDrawObj* obj);
    se_CDrawObj* opObjectAt(int x, int y, const se_IView* view) const;
    int bSelectionAt(int x, int y, const se_IView* view) const;
    const std::vector<se_CDrawObj*>* opGetObjects() const;
    void vDrawObjects(QPainter* dc, se_IView* view);
    // The close check: true when the close goes on.
    bool SaveModified();
    bool IsModified() const { return m_bModified != 0; }
    void SetModifiedFlag(bool modified) override { m_bModified = modified ? 1 : 0; }
    // Destroys every object of the document (the screens' lists are emptied by the caller).
    void vDeleteAllObjects();

    void vAddView(se_IView* view) { m_views.push_back(view); }
    void vRemoveView(se_IView* view);
    void vUpdateAllViews(int hint, se_CDrawObj* obj) override;
    int nShownAxisCount() const override;
    // The active view is the first one attached.
    int nActiveSelectionCount() const override;
    void vSelectedKeyColors(int* fore, int* back) const override;
    const se_CScreenManager* opScreenSet() const override { return m_pScreens; }
    // What "Yes" to the save question runs (the main frame's Save Project).
    std::function<void()> m_fnSaveProject;

    const std::vector<se_CDrawObj*>& objects() const { return m_objects; }

private:
    se_CScreenManager* m_pScreens;
    std::vector<se_CDrawObj*> m_objects;
    std::int32_t m_bModified = 0;
    std::vector<se_IView*> m_views;
};
