// A tree control that records its items, and a message hook that records the boxes.
#pragma once

#include "se_ITreeCtrl.h"
#include "se_Message.h"

#include <map>
#include <string>
#include <vector>

// Stands in for the tree control and the message box, keeping in plain data what the code under
// test sends to them. Inserting gives out a handle, and the later calls find the item by it; an
// image or text for an unknown handle is dropped. The hook appends each box to g_boxes and returns
// g_answer, so a test sets the answer before the call and reads the boxes after it.
class FakeTree : public se_ITreeCtrl {
public:
    struct Item {
        std::string text;
        se_HTreeItem parent;
        int image, selectedImage;
        se_CScreenList* data;
    };
    se_HTreeItem hInsertItem(const std::string& text, se_HTreeItem parent, se_HTreeItem, int image,
                             int selectedImage, se_CScreenList* data) override {
        // The counter is raised before use, so the first handle is 1 and 0 can stand for no item.
        // Clearing the tree leaves the counter alone, so no handle comes twice.
        items[++next] = {text, parent, image, selectedImage, data};
        return next;
    }
    void vDeleteItem(se_HTreeItem item) override { items.erase(item); }
    void vDeleteAllItems() override { items.clear(); }
    void vSetItemImage(se_HTreeItem item, int image, int selectedImage) override {
        auto it = items.find(item);
        if (it != items.end()) {
            it->second.image = image;
            it->second.selectedImage = selectedImage;
        }
    }
    void vExpand(se_HTreeItem) override {}
    void vRedraw() override {}
    void vSelectItem(se_HTreeItem item) override { selected = item; }
    void vSetItemText(se_HTreeItem item, const std::string& text) override {
        auto it = items.find(item);
        if (it != items.end()) it->second.text = text;
    }

    std::map<se_HTreeItem, Item> items;
    se_HTreeItem next = 0;
    se_HTreeItem selected = 0;
};

struct RecordedBox {
    std::string text, caption;
};
inline std::vector<RecordedBox> g_boxes;
inline int g_answer = SE_ID_OK;
inline int nRecordBox(const char* text, const char* caption, int) {
    g_boxes.push_back({text, caption});
    return g_answer;
}
