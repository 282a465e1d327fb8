// Tool-path graphics settings and the cycle of view directions.
#include "CTpgSettingDlg.h"

#include "MapLayout.h"
#include "se_Message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace MAP_Layout;

// Edits the tool-path graphics settings and the order in which the view directions are cycled, all
// kept as doubles in the map. Combos and check boxes write on change; the number edits write when
// accepted and again in vExchange(1). Three of the doubles are shared with the axis pages, so
// writing them also calls m_fnSharedWritten, and the page reloads each time it is shown. The cycle
// is stored as a place per direction but shown as a direction per place; vFillPlaces converts it
// and vChoosePlace applies a choice.
constexpr int kdInitialView = nKind0(0, 363); // 5131: view direction 0..9
constexpr int kdFirstPlace = nKind0(0, 364);  // 5132 + d: place (1..10) of direction d, 0 not in the cycle
constexpr int kdTrackMark = nKind0(0, 407);   // 5175
constexpr int kdTrace = nKind0(0, 408);       // 5176
constexpr int kdScreenMode = nKind0(0, 409);  // 5177
constexpr int kdMarkWidth = nKind0(0, 411);   // 5179
constexpr int kdMarkHeight = nKind0(0, 412);  // 5180
constexpr int kdMarkColour = nKind0(0, 413);  // 5181
constexpr int kdTraceRadius = nKind0(0, 414); // 5182
constexpr int kdTraceColour = nKind0(0, 415); // 5183
constexpr int kdMStop = nKind0(0, 416);       // 5184
constexpr int kdXcPlane = nKind0(0, 417);     // 5185
// Shared with the axis pages: 5185 + a of axes 23, 24, 25.
constexpr int kdBitmapKind = nKind0(0, 440);  // 5208
constexpr int kdPunchRadius = nKind0(0, 441); // 5209
constexpr int kdDottedG00 = nKind0(0, 442);   // 5210

// The item index is what gets stored, for the mark and the trace alike, so a new order would
// change the meaning of stored values.
const std::vector<const char*> kColours = {"녹색", "파랑", "빨강", "보라", "하늘"};

// An edit whose default value is stored as 0.0 (and a stored 0.0 shown as the default).
struct TEdit {
    // high is the upper limit of the edit and fallback the default. For the mark width, 20 and 10:
    // a stored 0 shows as 10.
    int id, spin, field, high, fallback;
    const char* label;
};
// The constructor picks these rows by number with edit(0) to edit(3), and m_apEdit uses the same
// index.
constexpr TEdit kEditRows[] = {
    {CTpgSettingDlg::kMarkWidthId, CTpgSettingDlg::kMarkWidthSpinId, kdMarkWidth, 20, 10,
     "경로 추적 표시 폭"},
    {CTpgSettingDlg::kMarkHeightId, CTpgSettingDlg::kMarkHeightSpinId, kdMarkHeight, 50, 20,
     "경로 추적 표시 높이"},
    {CTpgSettingDlg::kTraceRadiusId, CTpgSettingDlg::kTraceRadiusSpinId, kdTraceRadius, 10, 2,
     "경로 자취 표시 반경"},
    {CTpgSettingDlg::kPunchRadiusId, CTpgSettingDlg::kPunchRadiusSpinId, kdPunchRadius, 100, 10,
     "NCT TPG : Punch구멍의 반경"},
};

constexpr const char* kEarlierEmpty =
    "이전 순서가 정해지지 않았습니다.\n이전 순서의 View방향을 정한후 변경하십시오.\n변경을 중지합니다.";
constexpr const char* kStop = "STOP";
constexpr const char* kInUse = "이미 사용중인 방향입니다.\n계속하시겠습니까?";
constexpr const char* kConfirm = "Conform";
// The question for place 9 carries the application's title as its caption.
constexpr int kTitledPlace = 9;

// With a = 23, 24 and 25, 5185 + a gives 5208, 5209 and 5210, which are these three.
bool bShared(int index) {
    return index == kdBitmapKind || index == kdPunchRadius || index == kdDottedG00;
}

} // namespace

CTpgSettingDlg::CTpgSettingDlg(pf_CProject& project, QWidget* parent) : sp_CPage(kDialogId, project, parent) {
    auto* settings = new QGroupBox(QString::fromUtf8("TPG 관련 설정"), this);
    auto* form = new QFormLayout(settings);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setVerticalSpacing(1);
    form->setContentsMargins(6, 4, 6, 4);
    // The helpers add a row to the form and note which double belongs to the widget. The handlers
    // are connected from these lists further down, and vExchange(0) fills the widgets from them.
    auto combo = [&](int id, const char* label, const std::vector<const char*>& items, int field) {
        QComboBox* c = opCombo(id, items);
        form->addRow(opLabel(label), c);
        m_combos.emplace_back(c, field);
    };
    auto check = [&](int id, const char* label, const char* text, int field) {
        QCheckBox* c = opCheck(id, text);
        form->addRow(opLabel(label), c);
        m_checks.emplace_back(c, field);
    };
    auto edit = [&](int row) {
        const TEdit& e = kEditRows[row];
        m_apEdit[row] = opIntEdit(e.id);
        // 0 is accepted as well; it is stored as 0.0 and so shows as the default at the next load.
        m_apEdit[row]->vSetRange(0, e.high);
        auto* field = new QWidget(this);
        auto* line = new QHBoxLayout(field);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        line->addWidget(m_apEdit[row]);
        line->addWidget(new sp_CUpDown(e.spin, m_apEdit[row], field));
        line->addStretch();
        form->addRow(opLabel(e.label), field);
        m_apEdit[row]->m_fnAccepted = [this, row](int v) {
            vStoreEdit(row, v);
            vModified();
        };
    };
    combo(kInitialViewId, "TPG 표시 화면의 초기 방향",
          {"삼각 0도", "삼각 90도", "삼각 180도", "삼각 270도", "평면 XY", "평면 XZ", "평면 YX", "평면 YZ",
           "평면 ZX", "평면 ZY"},
          kdInitialView);
    check(kTrackMarkId, "RealTPG 경로추적 표시", "표시함", kdTrackMark);
    check(kTraceId, "RealTPG 경로추적 자취 표시", "표시함", kdTrace);
    combo(kScreenModeId, "RealTPG 화면 모드", {"경로 선표시", "미리보기 후 표시"}, kdScreenMode);
    edit(0);
    edit(1);
    combo(kMarkColourId, "경로 추적 표시 색상", kColours, kdMarkColour);
    edit(2);
    combo(kTraceColourId, "경로 자취 표시 색상", kColours, kdTraceColour);
    check(kMStopId, "RealTPG 미리보기 중단 M코드", "적용함", kdMStop);
    combo(kXcPlaneId, "TPG상의 XC평면 선택", {"XY 평면", "(-)XC 평면", "(+)XC 평면"}, kdXcPlane);
    combo(kBitmapKindId, "TPG BMP 생성 타입", {"흑백", "256칼라"}, kdBitmapKind);
    edit(3);
    check(kDottedG00Id, "TPG에서 G00 점선 표시", "표시함", kdDottedG00);

    auto* cycle = new QGroupBox(QString::fromUtf8("View방향 설정"), this);
    auto* places = new QFormLayout(cycle);
    places->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    places->setVerticalSpacing(3);
    // Item 0 means the place is unused, so direction dir is item 1 + dir.
    std::vector<const char*> items = {"사용하지 않음"};
    const char* const directions[kDirections] = {"0번 View방향 : 삼각 0도",   "1번 View방향 : 삼각 90도",
                                                 "2번 View방향 : 삼각 180도", "3번 View방향 : 삼각 270도",
                                                 "4번 View방향 : 평면 XY",    "5번 View방향 : 평면 XZ",
                                                 "6번 View방향 : 평면 YX",    "7번 View방향 : 평면 YZ",
                                                 "8번 View방향 : 평면 ZX",    "9번 View방향 : 평면 ZY"};
    items.insert(items.end(), std::begin(directions), std::end(directions));
    // Places count from 1, as in the map, while m_apPlace counts from 0. The resource ids run on
    // from kFirstPlaceId.
    for (int k = 1; k <= kPlaces; ++k) {
        QComboBox* c = opCombo(kFirstPlaceId - 1 + k, items);
        m_apPlace[k - 1] = c;
        const std::string label = "순서 : " + std::to_string(k);
        places->addRow(opLabel(label.c_str()), c);
        connect(c, &QComboBox::currentIndexChanged, this, [this, k](int s) { vChoosePlace(k, s); });
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(settings, 3);
    row->addWidget(cycle, 2, Qt::AlignTop);

    // Connected once the items are in: adding the first item to an empty combo changes its index,
    // and a handler already in place would write 0 to the map.
    for (const auto& [c, field] : m_combos) {
        const int index = field;
        connect(c, &QComboBox::currentIndexChanged, this, [this, index](int i) {
            if (i < 0) return;
            d(index) = i;
            vWritten(index);
            vModified();
        });
    }
    for (const auto& [c, field] : m_checks) {
        const int index = field;
        connect(c, &QCheckBox::clicked, this, [this, index](bool checked) {
            d(index) = sp_dCheckValue(checked, false);
            vWritten(index);
            vModified();
        });
    }
    vExchange(0);
}

// Call it after the double is written, so that the receiver reads the new value. The callback may
// be unset.
void CTpgSettingDlg::vWritten(int index) {
    if (bShared(index) && m_fnSharedWritten) m_fnSharedWritten(index);
}

// For the mark width, 10 is stored as 0.0 and 12 as 12. vExchange(1) comes through here too, so
// storing the punch radius there also notifies the axis pages.
void CTpgSettingDlg::vStoreEdit(int edit, int value) {
    const TEdit& e = kEditRows[edit];
    d(e.field) = value == e.fallback ? 0.0 : value;
    vWritten(e.field);
}

// Turns the stored form round: if direction 4 holds place 1, the first combo shows item 5. A place
// no direction holds shows item 0.
void CTpgSettingDlg::vFillPlaces() {
    for (int k = 1; k <= kPlaces; ++k) {
        int item = 0;
        // The search stops at the first match, so if two directions hold the same place the lower
        // one is shown.
        for (int dir = 0; dir < kDirections && item == 0; ++dir)
            if (d(kdFirstPlace + dir) == k) item = 1 + dir;
        sp_vSetIndex(m_apPlace[k - 1], item);
    }
}

// Only the edits take part in storing, as combos and check boxes have already written their
// doubles.
void CTpgSettingDlg::vExchange(int direction) {
    if (direction == 0) {
        for (const auto& [c, field] : m_combos)
            sp_vSelectIndex(c, d(field));
        for (const auto& [c, field] : m_checks)
            sp_vSetCheck(c, d(field), false);
        for (int i = 0; i < kEdits; ++i) {
            const int stored = nTrunc(d(kEditRows[i].field));
            m_apEdit[i]->vShow(stored == 0 ? kEditRows[i].fallback : stored);
        }
        vFillPlaces();
    } else if (direction == 1) {
        for (int i = 0; i < kEdits; ++i) {
            const std::optional<int> v = m_apEdit[i]->onCheck();
            // The first edit that fails its check ends the storing: the edits before it are
            // stored, it and those after it keep their old values.
            if (!v) break;
            vStoreEdit(i, *v);
        }
    }
}

void CTpgSettingDlg::showEvent(QShowEvent* e) {
    // An axis page may have written the shared doubles while this page was hidden.
    sp_CPage::showEvent(e);
    // The whole page is reloaded, so text typed but not yet accepted gives way to the stored
    // value.
    vExchange(0);
}

// Applies the choice of an item for a place. Each way out after the range check calls vFillPlaces,
// so the combos show what the map holds, also after a refusal.
void CTpgSettingDlg::vChoosePlace(int place, int item) {
    if (place < 1 || place > kPlaces || item < 0 || item > kDirections) return;
    if (item == 0) {
        // Freeing a place frees the later ones too: with places 1 to 5 set, clearing 3 leaves 1
        // and 2. Directions outside the cycle hold 0 and are not touched, since place is at least
        // 1.
        for (int dir = 0; dir < kDirections; ++dir)
            if (d(kdFirstPlace + dir) >= place) d(kdFirstPlace + dir) = 0.0;
        vFillPlaces();
        vModified();
        return;
    }
    // A place can be set only when each one before it is held by some direction. For place 3 both
    // 1 and 2 are looked up; for place 1 the loop does not run.
    for (int earlier = 1; earlier < place; ++earlier) {
        bool held = false;
        for (int dir = 0; dir < kDirections; ++dir)
            held = held || d(kdFirstPlace + dir) == earlier;
        if (!held) {
            se_nMessageBox(kEarlierEmpty, kStop, SE_MB_OK | SE_MB_ICONERROR);
            vFillPlaces();
            return;
        }
    }
    // If a direction already holds this place, the user must agree before it is taken out of the
    // cycle. Without this two directions would share one place.
    for (int dir = 0; dir < kDirections; ++dir) {
        if (d(kdFirstPlace + dir) != place) continue;
        const char* caption = place == kTitledPlace ? sp_kAppTitle : kConfirm;
        if (se_nMessageBox(kInUse, caption, SE_MB_OKCANCEL | SE_MB_ICONINFORMATION) != SE_ID_OK) {
            vFillPlaces();
            return;
        }
        d(kdFirstPlace + dir) = 0.0;
    }
    // Item 5 for place 2 writes 2 into the double of direction 4, which is 5136. A direction has
    // one double, so the new place replaces any it held before.
    d(kdFirstPlace + item - 1) = place;
    vFillPlaces();
    vModified();
}
