// The screen tree control as the screen set uses it: the workspace's tree implements it; tests record.
#pragma once

#include <cstdint>
#include <string>

class se_CScreenList;

using se_HTreeItem = std::intptr_t; // 0 = none; as a parent, the tree's root
inline constexpr se_HTreeItem SE_TREE_ROOT = 0;

class se_ITreeCtrl {
public:
    virtual ~se_ITreeCtrl() = default;
    // Inserts an item under parent, after the item `after` (0: last), and returns it.
    virtual se_HTreeItem hInsertItem(const std::string& text, se_HTreeItem parent, se_HTreeItem after,
                                     int image, int selectedImage, se_CScreenList* data) = 0;
    virtual void vDeleteItem(se_HTreeItem item) = 0;
    virtual void vDeleteAllItems() = 0;
    virtual void vSetItemImage(se_HTreeItem item, int image, int selectedImage) = 0;
    virtual void vExpand(se_HTreeItem item) = 0;
    virtual void vRedraw() = 0;
    // Makes the item the selected one (a loaded project shows its initial screen selected).
    virtual void vSelectItem(se_HTreeItem) {}
    // Shows another text on the item (a screen being renamed shows the edited name at once).
    virtual void vSetItemText(se_HTreeItem, const std::string&) {}
};
