// A view that records what the model asks of it.
#pragma once

#include "se_IView.h"

#include <algorithm>
#include <vector>

// Answers the model from plain members and records its requests. The selection is a working list
// that the model changes and reads back, while the lists of invalidated and updated objects only
// grow, so a request made twice for one object shows as two entries.
class FakeView : public se_IView {
public:
    void vInvalidateObject(se_CDrawObj* obj) override { invalidated.push_back(obj); }
    bool bShowAlmOp() const override { return showAlmOp; }
    const std::vector<se_CDrawObj*>& selection() const override { return selected; }
    void vDeselect(se_CDrawObj* obj) override { std::erase(selected, obj); }
    void vUpdate(int, se_CDrawObj* obj) override { updated.push_back(obj); }
    void vClearSelection() override { selected.clear(); }
    void vSelect(se_CDrawObj* obj, bool front) override {
        if (front)
            selected.insert(selected.begin(), obj);
        else
            selected.push_back(obj);
    }

    bool showAlmOp = true;
    std::vector<se_CDrawObj*> selected, invalidated, updated;
};
