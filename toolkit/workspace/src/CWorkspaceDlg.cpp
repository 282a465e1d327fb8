// The workspace page: the tab strip, the parameter tree with the axis slots, the screen tree (the screen
// set's tree control) with its commands and renaming.
#include "CWorkspaceDlg.h"

#include "CPanelForgeDoc.h"
#include "MAP_TData.h"
#include "MapLayout.h"
#include "pf_AxisMapFields.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>
#include <map>

using namespace MAP_Layout;

namespace {

constexpr const char* kTabConfig = "설정";
constexpr const char* kTabScreens = "화면편집기";
constexpr const char* kRootScreens = "Screen Editor";
constexpr const char* kMsgAxesFull = "더이상 축을 추가할 수 없습니다!";
// Takes one int, the axis number, which vAddAxis fills in through sFormat; a changed text must
// keep exactly one %d.
constexpr const char* kMsgAxisInUse = "%d번 축은 사용중입니다.\n다시 입력하세요.";
constexpr const char* kMsgAxisSpindle = "%d번 축은 Spindle 축으로 사용중입니다.\n다시 입력하세요.";
constexpr const char* kMsgDeleteAxis = "Really Delete Axis??";
constexpr const char* kMsgCommonScreen = "공통 화면은 관리하실수 없습니다.";
constexpr const char* kCaptionConform = "Conform";
constexpr const char* kMsgNameRefused =
    "A screen name holds at most 99 characters and no \"#\", \"{\" or \"}\"; the name is not changed.";
constexpr const char* kCaptionWarning = "Warning";
constexpr const char* kCaptionWarnings = "Warning!!";
// Filled with the slot number, which counts from 0, so the first free slot of an empty page
// proposes "Axis 0". It is just a preset for the dialog; the axis number itself is entered there.
constexpr const char* kAxisNamePreset = "Axis %d";
using pf_AxisMap::kdLeftOut; // 1.0 leaves the axis out of the axis displays (a spindle is)
using pf_AxisMap::kTypeServo, pf_AxisMap::kTypeSpindle;

// The axis type of axis a (1..32).
int nAxisType(int a) {
    return pf_AxisMap::nBlock(a, pf_AxisMap::kBlkAxisType);
}

// The pictures of the parameter tree and the tabs, by number: a closed and an open (selected) picture per
// entry, drawn here in the bitmap's place.
QIcon oPicture(int n) {
    // Neighbouring numbers share a colour because n is halved before the lookup: 8 and 9 both give
    // index 4, the purple. The modulo keeps larger numbers inside the table, so 20 would start
    // again at index 0.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    static const QColor colours[] = {
        QColor(0, 0, 128),   QColor(0, 128, 0),  QColor(128, 0, 0),  QColor(0, 128, 128), QColor(128, 0, 128),
        QColor(128, 128, 0), QColor(64, 64, 64), QColor(0, 64, 192), QColor(192, 64, 0),  QColor(0, 96, 64)};
    const QColor c = colours[(n / 2) % (sizeof colours / sizeof colours[0])];
    p.setPen(c.darker());
    p.setBrush(n % 2 == 0 ? c.lighter(170) : c); // the selected picture is the darker one
    p.drawRect(2, 3, 11, 10);
    p.drawLine(4, 6, 11, 6);
    p.drawLine(4, 9, 11, 9);
    return QIcon(pm);
}

// Picture numbers (normal, selected) of the tree's items and the tabs.
struct TPictures {
    int normal, selected;
};
constexpr TPictures kPicConfiguration{15, 14}, kPicSystem{13, 12}, kPicAxis{7, 6}, kPicHmi{17, 16},
    kPicRealTime{11, 10}, kPicParamEditor{5, 4}, kPicAxisSlot{9, 8};
constexpr int kPicTabConfig = 15, kPicTabScreens = 18;

// The roles start at Qt::UserRole so they don't collide with the roles Qt itself uses for text,
// icon and font.
constexpr int kRoleKind = Qt::UserRole;       // EParamItem of a parameter tree item
constexpr int kRoleSlot = Qt::UserRole + 1;   // the axis slot of an axis item
constexpr int kRoleScreen = Qt::UserRole + 2; // the screen node of a screen tree item

std::string sText(const QTreeWidgetItem* item) {
    return item != nullptr ? item->text(0).toStdString() : std::string();
}

// The node pointer travels in the item's data as a void*, so it must be written as void* too, as
// hInsertItem does; another stored type would read back as null. The tree's root item carries no
// such data and therefore gives null, which callers use to tell it from a screen.
se_CScreenList* opNode(const QTreeWidgetItem* item) {
    return item != nullptr ? static_cast<se_CScreenList*>(item->data(0, kRoleScreen).value<void*>())
                           : nullptr;
}

// An item text with its " [n]" number, and the text without it.
std::string sWithNumber(const std::string& name, int num) {
    // "Main" with number 5 becomes "Main [5]".
    return name + " [" + std::to_string(num) + "]";
}
// Cuts at the last '[', so brackets inside a name survive when a number follows: "Pump [A] [5]"
// gives "Pump [A]". The blanks before the number go as well, and a text without '[' comes back
// unchanged.
std::string sWithoutNumber(const std::string& text) {
    const std::size_t at = text.rfind('[');
    if (at == std::string::npos) return text;
    std::string out = text.substr(0, at);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string sFormat(const char* format, int value) {
    // snprintf ends the text within the 160 bytes, so a longer result is cut instead of running
    // over.
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// The screen tree as the screen set's tree control.
class CWorkspaceDlg::CTree : public se_ITreeCtrl {
public:
    explicit CTree(QTreeWidget* tree) : m_pTree(tree) {}
    se_HTreeItem hInsertItem(const std::string& text, se_HTreeItem parent, se_HTreeItem after, int image,
                             int selectedImage, se_CScreenList* data) override {
        // Both SE_TREE_ROOT and a handle that is no longer known lead to the root item, so an
        // insertion with a stale parent still lands in the tree. Without a root item the new item
        // goes to the top level.
        QTreeWidgetItem* under = parent == SE_TREE_ROOT ? m_pRoot : item(parent);
        if (under == nullptr) under = m_pRoot;
        auto* it = new QTreeWidgetItem;
        it->setText(0, QString::fromStdString(text));
        // The edit triggers are off in the tree, but editItem in vRenameSelected still needs this
        // flag to open an editor.
        it->setFlags(it->flags() | Qt::ItemIsEditable);
        it->setData(0, kRoleScreen, QVariant::fromValue(static_cast<void*>(data)));
        it->setIcon(0, oPicture(image));
        (void)selectedImage;
        // The new item goes directly behind "after" when that item is a child of the same parent:
        // with children A, B, C and after = A it gets index 0 + 1, between A and B. A zero or
        // unknown handle, or one under another parent, appends it at the end.
        QTreeWidgetItem* prev = after != 0 ? item(after) : nullptr;
        if (under == nullptr) {
            m_pTree->addTopLevelItem(it);
        } else if (prev != nullptr && prev->parent() == under) {
            under->insertChild(under->indexOfChild(prev) + 1, it);
        } else {
            under->addChild(it);
        }
        // Counting up before use makes the first handle 1, which leaves 0 free to mean "no item".
        // The counter isn't reset when the tree is emptied, so an old handle finds nothing instead
        // of some newer item.
        const se_HTreeItem h = ++m_nNext;
        m_items[h] = it;
        return h;
    }
    void vDeleteItem(se_HTreeItem h) override {
        QTreeWidgetItem* it = item(h);
        if (it == nullptr) return;
        // The item's children go with it.
        std::vector<QTreeWidgetItem*> gone{it};
        // Walks the list while it grows, which gathers the whole subtree level by level. It goes
        // by index because push_back may move the vector's storage and invalidate iterators.
        for (std::size_t i = 0; i < gone.size(); ++i)
            for (int c = 0; c < gone[i]->childCount(); ++c)
                gone.push_back(gone[i]->child(c));
        // The handles of the whole subtree leave the map before the items are deleted; otherwise a
        // later lookup by one of those handles would return a dangling pointer.
        for (auto i = m_items.begin(); i != m_items.end();)
            i = std::find(gone.begin(), gone.end(), i->second) != gone.end() ? m_items.erase(i)
                                                                             : std::next(i);
        // Deleting a QTreeWidgetItem takes it out of its parent and destroys its children too, so
        // the collected children must not be deleted one by one.
        delete it;
    }
    // Empties the tree below the root and keeps the root item itself. takeChildren detaches the
    // children first, so the root holds no pointers to the deleted items.
    void vDeleteAllItems() override {
        m_items.clear();
        if (m_pRoot != nullptr) qDeleteAll(m_pRoot->takeChildren());
    }
    void vSetItemImage(se_HTreeItem h, int image, int) override {
        if (QTreeWidgetItem* it = item(h)) it->setIcon(0, oPicture(image));
    }
    void vSetItemText(se_HTreeItem h, const std::string& text) override {
        if (QTreeWidgetItem* it = item(h)) it->setText(0, QString::fromStdString(text));
    }
    // The root is opened along with the item, since an expanded item stays out of sight while the
    // root above it is collapsed.
    void vExpand(se_HTreeItem h) override {
        if (QTreeWidgetItem* it = item(h)) it->setExpanded(true);
        if (m_pRoot != nullptr) m_pRoot->setExpanded(true);
    }
    void vRedraw() override { m_pTree->viewport()->update(); }
    // Unless m_bSelecting is set, this fires currentItemChanged and so runs vScreenSelected, which
    // also changes the current screen.
    void vSelectItem(se_HTreeItem h) override {
        if (QTreeWidgetItem* it = item(h)) m_pTree->setCurrentItem(it);
    }
    QTreeWidgetItem* item(se_HTreeItem h) const {
        const auto i = m_items.find(h);
        return i != m_items.end() ? i->second : nullptr;
    }
    // The way back from a screen node to its item: a linear search through the map in handle
    // order, so the earliest inserted item wins if several carry the same node. The root item has
    // no handle and is not found here.
    QTreeWidgetItem* itemOf(const se_CScreenList* node) const {
        for (const auto& [h, it] : m_items)
            if (opNode(it) == node) return it;
        return nullptr;
    }
    void vSetRoot(QTreeWidgetItem* root) { m_pRoot = root; }

private:
    // Not owned: the tree widget is a child of the page.
    QTreeWidget* m_pTree;
    QTreeWidgetItem* m_pRoot = nullptr;
    // Maps handles to items that the tree widget owns. Whatever deletes an item must also remove
    // its entry here.
    std::map<se_HTreeItem, QTreeWidgetItem*> m_items;
    se_HTreeItem m_nNext = 0;
};

CWorkspaceDlg::CWorkspaceDlg(pf_CProject& project, se_CScreenManager& screens, QWidget* parent)
    : QWidget(parent), m_project(project), m_screens(screens) {
    resize(kWidth, kHeight);
    // A tab's index is used directly as the page number, so the order of the addTab calls must
    // agree with kPageConfig and kPageScreens. The first addTab already changes the current tab;
    // as the signal is connected further down, that does not start a page switch.
    m_pTabs = new QTabBar(this);
    m_pTabs->addTab(oPicture(kPicTabConfig), QString::fromUtf8(kTabConfig));
    m_pTabs->addTab(oPicture(kPicTabScreens), QString::fromUtf8(kTabScreens));
    m_pTabs->setShape(QTabBar::RoundedSouth);
    m_pScreenTree = new QTreeWidget(this);
    m_pParamTree = new QTreeWidget(this);
    for (QTreeWidget* t : {m_pScreenTree, m_pParamTree}) {
        t->setHeaderHidden(true);
        t->setRootIsDecorated(true);
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        t->installEventFilter(this);
    }
    m_pScreenTree->setEditTriggers(QAbstractItemView::NoEditTriggers); // F2 starts editing (the page's own)
    m_pTree = std::make_unique<CTree>(m_pScreenTree);
    // m_bSelecting is the page's guard for selections made by the code itself: while it is set,
    // the three selection handlers connected here do nothing.
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int page) {
        if (!m_bSelecting) vSelectPage(page);
    });
    connect(m_pScreenTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
                if (!m_bSelecting) vScreenSelected(now);
            });
    connect(m_pParamTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
                if (!m_bSelecting) vParamSelected(now, true);
            });
    connect(m_pScreenTree, &QTreeWidget::customContextMenuRequested, this, &CWorkspaceDlg::vScreenMenu);
    connect(m_pParamTree, &QTreeWidget::customContextMenuRequested, this, &CWorkspaceDlg::vParamMenu);
    // The end of a label edit, committed or left with Escape: the item's text then is the typed one or the
    // one it had.
    connect(m_pScreenTree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this](QWidget*) {
        // The delegate commits the typed text before it closes the editor, so the item already
        // holds the final text here. vEndLabelEdit clears m_bEditing, so a further close without a
        // new F2 is ignored.
        QTreeWidgetItem* it = m_pScreenTree->currentItem();
        if (it != nullptr && m_bEditing) vEndLabelEdit(it, sText(it));
    });
    // Must be set before the call below, since resizeEvent returns at once without it. The null
    // event is fine because resizeEvent doesn't use its argument.
    m_bInitialised = true;
    resizeEvent(nullptr);
}

CWorkspaceDlg::~CWorkspaceDlg() {
    // The screen set would otherwise keep a pointer to the tree control that dies with this page.
    // The comparison leaves alone a control that someone else has registered since.
    if (m_screens.m_pTreeCtrl == m_pTree.get()) m_screens.se_vSetTreeCtrl(nullptr);
}

se_ITreeCtrl* CWorkspaceDlg::opTreeCtrl() const {
    return m_pTree.get();
}

void CWorkspaceDlg::resizeEvent(QResizeEvent*) {
    // A resize may arrive before the tab bar and the trees have been created.
    if (!m_bInitialised) return;
    const QRect area = rect().adjusted(kInset, kInset, -kInset, -kInset);
    const QRect trees = area.adjusted(0, 0, 0, -kTabStrip);
    // Both trees get the same rectangle, as vSelectPage shows just one of them at a time.
    m_pScreenTree->setGeometry(trees);
    m_pParamTree->setGeometry(trees);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With an area of rows 0
    // to 299 and a strip of 20, the tabs start at 299 - 20 + 1 = 280, right below the trees' last
    // row 279.
    m_pTabs->setGeometry(area.left(), area.bottom() - kTabStrip + 1, area.width(), kTabStrip);
}

void CWorkspaceDlg::vInitWorkspace() {
    m_bSelecting = true;
    // 1. The screen tree's root, and the tree as the screen set's tree control.
    m_pTree->vDeleteAllItems();
    // This deletes the old root item, so m_pRoot dangles from here until vSetRoot below.
    // vDeleteAllItems has to run before it, because it still reaches the children through the old
    // root, and nothing may be inserted in between.
    m_pScreenTree->clear();
    auto* root = new QTreeWidgetItem(QStringList(QString::fromUtf8(kRootScreens)));
    m_pScreenTree->addTopLevelItem(root);
    m_pTree->vSetRoot(root);
    m_screens.se_vSetTreeCtrl(m_pTree.get());
    // 2. The parameter tree's fixed items.
    m_pParamTree->clear();
    // The clear above deleted the items these arrays point to, so they are reset before the tree
    // is built again.
    m_apFixed = {};
    m_apSlotItem = {};
    m_abSlotInUse = {};
    // The kind serves both as the item's data and as its index in m_apFixed, where vAddAxisItem
    // and opParamItem look the item up.
    auto make = [this](QTreeWidgetItem* parent, const char* text, int kind, TPictures pic, bool bold) {
        auto* it = new QTreeWidgetItem(QStringList(QString::fromUtf8(text)));
        it->setIcon(0, oPicture(pic.normal));
        it->setData(0, kRoleKind, kind);
        if (bold) {
            QFont f = it->font(0);
            f.setBold(true);
            it->setFont(0, f);
        }
        if (parent != nullptr)
            parent->addChild(it);
        else
            m_pParamTree->addTopLevelItem(it);
        m_apFixed[kind] = it;
        return it;
    };
    QTreeWidgetItem* config = make(nullptr, "Configuration", kItemConfiguration, kPicConfiguration, true);
    make(config, "System", kItemSystem, kPicSystem, false);
    make(config, "Axis", kItemAxis, kPicAxis, false);
    make(config, "HMI", kItemHmi, kPicHmi, false);
    make(config, "Real Time", kItemRealTime, kPicRealTime, false);
    make(nullptr, "Parameter Editor", kItemParamEditor, kPicParamEditor, true);
    config->setExpanded(true);
    // 3. An axis item for every axis in use, in axis order, each in the next slot.
    if (const MAP_TData* map = m_project.tpMap()) {
        // Slots are handed out without gaps, whatever the axis numbers are: with axes 1, 2 and 5
        // in use, axis 5 gets slot 2. A slot therefore can't be converted to an axis by
        // arithmetic, and vDeleteAxis asks the host for it.
        int slot = 0;
        for (int a = 1; a <= kAxisSlots && slot < kAxisSlots; ++a) {
            const double type = rdSys(*map, nAxisType(a));
            if (type != kTypeServo && type != kTypeSpindle) continue;
            // The name field may be filled to its last byte with no terminating zero, so the
            // length is bounded by kAxisNameCap.
            const std::string name(map->szAxisName[a - 1], strnlen(map->szAxisName[a - 1], kAxisNameCap));
            vAddAxisItem(slot, name);
            if (m_tHost.createAxisDlg) m_tHost.createAxisDlg(slot, a, name);
            ++slot;
        }
    }
    m_bSelecting = false;
    // 4. The screen editor, its initial screen selected; "Configuration" selected in the parameter tree.
    m_bSelecting = true;
    m_pTabs->setCurrentIndex(kPageScreens);
    m_bSelecting = false;
    // Called directly because the tab change above was silenced, and because a tab that was
    // already current would send no signal at all.
    vSelectPage(kPageScreens);
    // Runs after the page switch, which asks for the screen tree to be loaded; before that there
    // may be no item to find. m_bSelecting is off on purpose: the selection goes through
    // vScreenSelected and makes this the current screen.
    if (const se_CScreenList* initial = m_screens.se_opGetScreenObject(SE_SCREEN_INITIAL))
        if (QTreeWidgetItem* it = m_pTree->itemOf(initial)) m_pScreenTree->setCurrentItem(it);
    m_pTree->vRedraw();
    m_bSelecting = true;
    // Sets the item whose page appears when the user later changes to the configuration tab, since
    // vSelectPage reads the tree's current item. The guard keeps that page from being shown now.
    m_pParamTree->setCurrentItem(config);
    m_bSelecting = false;
    vSelectPage(kPageScreens);
}

void CWorkspaceDlg::vSelectFirstPage() {
    // Passing false shows the page of the current item without what a real selection adds: the
    // parameter editor isn't embedded and "Axis" doesn't jump to its first slot.
    if (m_nPage == kPageConfig) vParamSelected(m_pParamTree->currentItem(), false);
}

void CWorkspaceDlg::vHideParamPages() {
    if (m_tHost.hideParamPages) m_tHost.hideParamPages();
}

// Reached from the tab signal and from direct calls. It repeats its work even when the page is
// already current, and an unknown page number changes nothing.
void CWorkspaceDlg::vSelectPage(int page) {
    if (page == kPageScreens) {
        m_nPage = page;
        m_pParamTree->hide();
        vHideParamPages();
        m_project.vBuildAxisList();
        // The host's loader replaces the project's own; just one of the two runs.
        if (m_tHost.loadScreenTree)
            m_tHost.loadScreenTree();
        else
            m_project.bLoadScreenTree();
        m_pScreenTree->show();
        if (m_tHost.showAlignBar) m_tHost.showAlignBar(true);
        if (m_tHost.setCanvasSize) m_tHost.setCanvasSize(kPageScreens);
    } else if (page == kPageConfig) {
        m_nPage = page;
        vHideParamPages();
        m_pScreenTree->hide();
        if (m_tHost.showAlignBar) m_tHost.showAlignBar(false);
        vParamSelected(m_pParamTree->currentItem(), false);
        m_pParamTree->show();
        if (m_tHost.setCanvasSize) m_tHost.setCanvasSize(kPageConfig);
    } else {
        return;
    }
    // Brings the tab strip in line after a direct call. When the user clicked the tab the index
    // already matches. The guard prevents the change from entering vSelectPage a second time.
    if (m_pTabs->currentIndex() != page) {
        m_bSelecting = true;
        m_pTabs->setCurrentIndex(page);
        m_bSelecting = false;
    }
    if (m_tHost.invalidateView) m_tHost.invalidateView();
}

QTreeWidgetItem* CWorkspaceDlg::opParamItem(int item, int slot) const {
    // Gives null for a slot out of range as well as for a slot with no axis item, so callers must
    // check the result.
    if (item == kItemAxisSlot) return slot >= 0 && slot < kAxisSlots ? m_apSlotItem[slot] : nullptr;
    return item >= 0 && item < kItemAxisSlot ? m_apFixed[item] : nullptr;
}

// For a null item the slot is left untouched, so callers set it to -1 beforehand. For a fixed item
// it becomes -1.
int CWorkspaceDlg::nItemKind(const QTreeWidgetItem* item, int* slot) const {
    if (item == nullptr) return kItemNone;
    const int kind = item->data(0, kRoleKind).toInt();
    if (slot != nullptr) *slot = kind == kItemAxisSlot ? item->data(0, kRoleSlot).toInt() : -1;
    return kind;
}

void CWorkspaceDlg::vSelectParamItem(QTreeWidgetItem* item) {
    m_pParamTree->setCurrentItem(item); // the selection change shows its page
}

// The page of a parameter tree item: on a page switch (byUser false) and on every selection change.
void CWorkspaceDlg::vParamSelected(QTreeWidgetItem* item, bool byUser) {
    // The tree's selection can also change while the screen editor is showing; a parameter page
    // must not appear over it then.
    if (m_nPage != kPageConfig && byUser) return;
    vHideParamPages();
    int slot = -1;
    const int kind = nItemKind(item, &slot);
    switch (kind) {
    case kItemConfiguration:
    case kItemHmi:
    case kItemSystem:
    case kItemRealTime:
        if (m_tHost.showParamPage) m_tHost.showParamPage(kind, -1);
        break;
    case kItemAxisSlot:
        if (m_tHost.showParamPage) m_tHost.showParamPage(kItemAxisSlot, slot);
        break;
    case kItemParamEditor:
        // Embedding is left to a real selection; a page switch with this item current just hides
        // the other pages.
        if (byUser && m_tHost.embedParamEditor) m_tHost.embedParamEditor();
        break;
    case kItemAxis:
        if (!byUser) break;
        // The first slot in use, its dialog shown and its item selected; none: nothing.
        for (int s = 0; s < kAxisSlots; ++s)
            if (m_abSlotInUse[s]) {
                // Without the guard, this selection would enter vParamSelected again and show the
                // slot's page twice.
                m_bSelecting = true;
                m_pParamTree->setCurrentItem(m_apSlotItem[s]);
                m_bSelecting = false;
                if (m_tHost.showParamPage) m_tHost.showParamPage(kItemAxisSlot, s);
                break;
            }
        break;
    default:
        break;
    }
    if (byUser) m_pParamTree->viewport()->update();
}

// Does the tree side alone: the axis type, name and list belong to the caller, as does picking a
// free slot. The item is appended, so a slot that is freed and used again appears last, not in
// slot order.
void CWorkspaceDlg::vAddAxisItem(int slot, const std::string& name) {
    QTreeWidgetItem* axis = m_apFixed[kItemAxis];
    if (axis == nullptr || slot < 0 || slot >= kAxisSlots) return;
    auto* it = new QTreeWidgetItem(QStringList(QString::fromStdString(name)));
    it->setIcon(0, oPicture(kPicAxisSlot.normal));
    it->setData(0, kRoleKind, kItemAxisSlot);
    it->setData(0, kRoleSlot, slot);
    axis->addChild(it);
    axis->setExpanded(true);
    m_apSlotItem[slot] = it;
    m_abSlotInUse[slot] = true;
}

// Every axis data object of every screen takes its frame again from the new axis list.
void CWorkspaceDlg::vAxisObjectsRecalc() {
    // The array may have empty places, hence the null check.
    for (se_CScreenList* s : m_screens.m_apScreens) {
        if (s == nullptr) continue;
        for (se_CDrawObj* o : s->m_objList)
            if (o->m_nKind == SE_KIND_AXIS_DATA) o->se_vRecalcRect(0, 0, 0, 0);
    }
}

void CWorkspaceDlg::vAddAxis() {
    MAP_TData* map = m_project.tpMap();
    for (;;) {
        // The lowest free slot is taken: with 0 and 2 in use it is 1.
        int slot = -1;
        for (int s = 0; s < kAxisSlots && slot < 0; ++s)
            if (!m_abSlotInUse[s]) slot = s;
        if (slot < 0) {
            se_nMessageBox(kMsgAxesFull, kCaptionConform, SE_MB_OK);
            return;
        }
        std::string name = sFormat(kAxisNamePreset, slot);
        int axis = 0, type = 0;
        // The dialog returns its values through the three references; a type of 0 means servo,
        // anything else spindle. Cancelling leaves before the map is touched.
        if (!m_tHost.runAddAxisDlg || !m_tHost.runAddAxisDlg(name, axis, type)) return;
        if (map == nullptr || axis < 1 || axis > kAxisSlots) return;
        // An axis counts as free unless its type is servo or spindle, so the 0.0 written by
        // vDeleteAxis makes it available again.
        const double now = rdSys(*map, nAxisType(axis));
        if (now == kTypeServo || now == kTypeSpindle) {
            se_nMessageBox(sFormat(now == kTypeServo ? kMsgAxisInUse : kMsgAxisSpindle, axis).c_str(),
                           kCaptionConform, SE_MB_OK);
            // The slot search gives the same slot again, and the name starts over from its preset.
            continue; // the dialog again
        }
        rdSys(*map, nAxisType(axis)) = type == 0 ? kTypeServo : kTypeSpindle;
        char* field = map->szAxisName[axis - 1];
        // Zeroing the whole field first removes the tail of a longer old name: without it, "X1"
        // written over "Axis 10" would read "X1is 10". A name of kAxisNameCap bytes or more fills
        // the field with no terminator, which vInitWorkspace allows for when reading it.
        std::memset(field, 0, kAxisNameCap);
        std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), kAxisNameCap));
        rdSys(*map, kdLeftOut + axis) = type == 0 ? 0.0 : 1.0;
        // The order matters: the list is rebuilt after the new type is in the map, and the objects
        // on the screens recalculate from the rebuilt list.
        m_project.vBuildAxisList();
        vAxisObjectsRecalc();
        vAddAxisItem(slot, name);
        if (m_tHost.createAxisDlg) m_tHost.createAxisDlg(slot, axis, name);
        return;
    }
}

void CWorkspaceDlg::vDeleteAxis() {
    // The message box takes the keyboard focus, so the widget that had it is remembered and gets
    // it back whatever the answer is.
    QWidget* focus = QApplication::focusWidget();
    const int answer = se_nMessageBox(kMsgDeleteAxis, kCaptionWarnings, SE_MB_OKCANCEL | SE_MB_ICONWARNING);
    if (focus != nullptr) focus->setFocus();
    if (answer != SE_ID_OK) return;
    // The slot under the last context menu, set by vParamMenu. It is -1 when the menu was opened
    // on "Axis" itself, and then nothing is deleted.
    const int slot = m_nMenuSlot;
    if (slot < 0 || slot >= kAxisSlots || !m_abSlotInUse[slot]) return;
    delete m_apSlotItem[slot];
    m_apSlotItem[slot] = nullptr;
    m_abSlotInUse[slot] = false;
    // Asked before destroyAxisDlg below, while the host still has the dialog of this slot. A
    // result of 0 means no axis, and the map then stays as it is.
    const int axis = m_tHost.axisOfSlot ? m_tHost.axisOfSlot(slot) : 0;
    if (MAP_TData* map = m_project.tpMap(); map != nullptr && axis >= 1 && axis <= kAxisSlots)
        rdSys(*map, nAxisType(axis)) = 0.0;
    m_project.vBuildAxisList();
    vAxisObjectsRecalc();
    if (m_tHost.markModified) m_tHost.markModified();
    if (m_tHost.destroyAxisDlg) m_tHost.destroyAxisDlg(slot);
}

// The selected screen becomes the current screen; a dummy screen is edited through its parent (master -1)
// or its master (when that slot holds a screen in use).
int CWorkspaceDlg::nSelectedScreen() const {
    // The root item has no node, so it gives -1 just as an empty selection does.
    const se_CScreenList* node = opNode(m_pScreenTree->currentItem());
    return node != nullptr ? node->se_nGetScreenNum() : -1;
}

void CWorkspaceDlg::vScreenSelected(QTreeWidgetItem* item) {
    se_CScreenList* node = opNode(item);
    // Selecting the root item leaves the current screen as it was.
    if (node == nullptr) return;
    if (node->m_bDummy != 0) {
        se_CScreenList* to = nullptr;
        if (node->m_nDummyMaster == -1) {
            to = node->m_pParent;
        } else {
            se_CScreenList* master = m_screens.se_opGetScreenObject(node->m_nDummyMaster);
            if (master != nullptr && master->m_bInUse != 0) to = master;
        }
        // When neither parent nor usable master is found, the dummy screen itself becomes the
        // current one.
        if (to != nullptr) {
            if (QTreeWidgetItem* it = m_pTree->itemOf(to)) {
                // The highlight moves to the replacement screen; the guard stops this from
                // starting the handler again, as the code below completes the selection.
                m_bSelecting = true;
                m_pScreenTree->setCurrentItem(it);
                m_bSelecting = false;
            }
            node = to;
        }
    }
    // The current screen is set before the views are told to update, so that they draw the new
    // one.
    m_screens.se_vSetCurrentScreen(node);
    if (m_tHost.updateAllViews) m_tHost.updateAllViews();
}

// Common entry for the commands of both context menus, which pass the id stored in the chosen
// action. Unknown ids are ignored.
void CWorkspaceDlg::vCommand(int id) {
    switch (id) {
    case kCmdAddAxis:
        vAddAxis();
        break;
    case kCmdDeleteAxis:
        vDeleteAxis();
        break;
    case kCmdAddScreen:
    case kCmdAddScreenMenu: {
        const se_CScreenList* parent = opNode(m_pScreenTree->currentItem());
        // With the root item or nothing selected, the dialog gets -1 as the parent.
        const int parentNum = parent != nullptr ? parent->se_nGetScreenNum() : -1;
        // The document is marked as modified when the dialog reports success; a missing host
        // callback simply ends the chain.
        if (m_tHost.runAddScreenDlg && m_tHost.runAddScreenDlg(parentNum, m_screens.se_nFindEmptyScreen()) &&
            m_tHost.markModified)
            m_tHost.markModified();
        break;
    }
    case kCmdCutScreen:
        if (m_tHost.cutScreen) m_tHost.cutScreen();
        break;
    case kCmdPasteSibling:
    case kCmdPasteChild:
        if (m_tHost.pasteScreen) m_tHost.pasteScreen(id == kCmdPasteChild);
        break;
    case kCmdManageScreen: {
        const se_CScreenList* s = m_screens.se_opGetCurrentScreen();
        if (s == nullptr) break;
        if (s->se_nGetScreenNum() == SE_SCREEN_COMMON) {
            se_nMessageBox(kMsgCommonScreen, kCaptionWarning, SE_MB_OK | SE_MB_ICONWARNING);
            break;
        }
        if (m_tHost.runManageScreenDlg)
            m_tHost.runManageScreenDlg(s->se_nGetScreenNum(), s->se_caGetScreenName(), s->m_bDummy,
                                       std::to_string(s->m_nDummyMaster));
        break;
    }
    default:
        break;
    }
}

void CWorkspaceDlg::vScreenMenu(const QPoint& at) {
    // The screen commands work on the selection, so a right click selects the item under the
    // pointer first. A click on empty space keeps the previous selection.
    if (QTreeWidgetItem* it = m_pScreenTree->itemAt(at)) m_pScreenTree->setCurrentItem(it);
    QMenu menu(this);
    // Both paste entries stay grey until the host reports a cut screen.
    const bool cut = m_tHost.hasCutScreen && m_tHost.hasCutScreen();
    const struct {
        int id;
        const char* text;
        bool enabled;
    } items[] = {{kCmdAddScreenMenu, "화면 추가하기", true},
                 {kCmdCutScreen, "화면 잘라내기", true},
                 {kCmdPasteSibling, "화면 붙이기(As Parallel)", cut},
                 {kCmdPasteChild, "화면 붙이기(As Child)", cut},
                 {0, nullptr, true},
                 {kCmdManageScreen, "화면 관리하기", true}};
    for (const auto& i : items) {
        // An entry without text stands for a separator.
        if (i.text == nullptr) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(QString::fromUtf8(i.text));
        a->setEnabled(i.enabled);
        a->setData(i.id);
    }
    // The position is relative to the viewport, so the viewport has to convert it. exec returns
    // null when the menu is closed without a choice.
    if (QAction* chosen = menu.exec(m_pScreenTree->viewport()->mapToGlobal(at)))
        vCommand(chosen->data().toInt());
}

void CWorkspaceDlg::vParamMenu(const QPoint& at) {
    QTreeWidgetItem* it = m_pParamTree->itemAt(at);
    if (it == nullptr) return;
    m_pParamTree->setCurrentItem(it);
    int slot = -1;
    // Kind and slot come from the clicked item, not from the tree's selection: selecting "Axis"
    // has just moved the selection on to the first slot in use, if there is one.
    const int kind = nItemKind(it, &slot);
    if (kind != kItemAxis && kind != kItemAxisSlot) return;
    m_nMenuSlot = slot;
    QMenu menu(this);
    menu.addAction(QString::fromUtf8("축 추가하기"))->setData(int(kCmdAddAxis));
    menu.addAction(QString::fromUtf8("축 제거하기"))->setData(int(kCmdDeleteAxis));
    if (QAction* chosen = menu.exec(m_pParamTree->viewport()->mapToGlobal(at)))
        vCommand(chosen->data().toInt());
}

// F2 on the screen tree: the number comes off the item's text and the label editing starts.
void CWorkspaceDlg::vRenameSelected() {
    QTreeWidgetItem* it = m_pScreenTree->currentItem();
    // The root item can't be renamed, as it has no screen node.
    if (opNode(it) == nullptr) return;
    m_bSelecting = true;
    it->setText(0, QString::fromStdString(sWithoutNumber(sText(it))));
    m_bSelecting = false;
    // Holds the text without its number, which vEndLabelEdit compares with the typed one to detect
    // a change.
    m_strEditing = sText(it);
    // Set before the editor opens, because the closeEditor handler ignores a close while it is
    // off.
    m_bEditing = true;
    m_pScreenTree->editItem(it, 0);
}

// Puts the number back and stores a new name. Take "Main [5]", which F2 turned into "Main": typing
// "Menu" renames the screen and shows "Menu [5]"; Escape or an empty text brings back "Main [5]";
// "A#1" is refused with a message and also ends as "Main [5]". The common screen is shown without
// a number.
void CWorkspaceDlg::vEndLabelEdit(QTreeWidgetItem* item, const std::string& text) {
    se_CScreenList* node = opNode(item);
    const std::string before = m_strEditing;
    // The edit state is cleared before the message box below can open, so an editor close arriving
    // meanwhile doesn't start this method again.
    m_strEditing.clear();
    m_bEditing = false;
    if (node == nullptr) return;
    const int num = node->se_nGetScreenNum();
    const bool hadNumber = before.find('[') != std::string::npos;
    // The tree file loses a screen whose name holds "#", "{" or "}" (with every screen below it), and a
    // name has at most 99 bytes: such a text is refused and the name kept.
    const bool refused = text != before && (text.find_first_of("#{}") != std::string::npos ||
                                            text.size() >= static_cast<std::size_t>(SE_SCREEN_NAME_SIZE));
    if (refused) se_nMessageBox(kMsgNameRefused, kCaptionConform, SE_MB_OK | SE_MB_ICONWARNING);
    m_bSelecting = true;
    if (refused) {
        // The item already shows the refused text, so the name is fetched from the node.
        const std::string name = node->se_caGetScreenName();
        item->setText(0, QString::fromStdString(num == SE_SCREEN_COMMON ? name : sWithNumber(name, num)));
    } else if (text.empty() || text == before) {
        // No new text: the number goes back behind the text when it is missing.
        if (!hadNumber && num != SE_SCREEN_COMMON)
            item->setText(0, QString::fromStdString(sWithNumber(before, num)));
    } else if (!hadNumber) {
        // The name is read back after storing, so the tree shows what the node really holds.
        node->se_vSetName(text.c_str());
        const std::string name = node->se_caGetScreenName(); // cut to the slot's length
        item->setText(0, QString::fromStdString(num == SE_SCREEN_COMMON ? name : sWithNumber(name, num)));
    } else {
        node->se_vSetName(sWithoutNumber(before).c_str());
        item->setText(0, QString::fromStdString(text));
    }
    m_bSelecting = false;
}

// Key-downs reach the trees' label editor (Enter, Escape) at once; F2 renames on the screen tree.
bool CWorkspaceDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_pScreenTree && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        vRenameSelected();
        // Returning true consumes the key, so the tree doesn't handle F2 itself as well. Other
        // events go on to the trees unchanged; the filter sits on both, but F2 has this effect on
        // the screen tree alone.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
