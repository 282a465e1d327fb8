// The ladder monitor screen on the plug-in test host: the view's place and state, the program from its
// place in the system map (and refusals of a path without its terminator and of a root too long), the find
// keypad and the input line's search, F3's options and the focus, dead keys in monitor mode, and the maps
// untouched by everything the screen does.
#include "PluginHost.h"

#include "rm_Screen.h"

#include "MapText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <sstream>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT void ASF_vPaint(OD_CDC*);
ASF_EXPORT void ASF_vSize(UINT, int, int);
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
ASF_EXPORT void ASF_vKeyData(const char*);
rm::CScreen* rm_tpScreen();

namespace {

using sbtest::PluginHost;
namespace fs = std::filesystem;

// Runs `step` on the next modal dialog that shows.
void onDialog(std::function<void(QDialog&)> step) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d == nullptr || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        (void)QTest::qWaitForWindowExposed(d);
        step(*d);
    });
    timer->start();
}
void press(QDialog& d, int id) {
    auto* b = d.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
}
// The keypad's buttons for a text of its letters.
void typeOnKeypad(QDialog& d, const std::string& text) {
    static const std::string order = "123456789";
    for (char c : text) {
        int id = 0;
        if (c >= '1' && c <= '9') id = 12000 + (c - '1');
        if (c == '0') id = 12010;
        if (c == '.') id = 12011;
        const std::string letters = "XYGFRTCD";
        if (const auto at = letters.find(c); at != std::string::npos) id = 12012 + static_cast<int>(at);
        ASSERT_NE(id, 0) << c;
        press(d, id);
    }
    (void)order;
}

class RungMonitor : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        host->fnWndProc = &ASF_nWndProc;
        host->resize(800, 600);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        // The installation's definition files and the default machine's program under the root.
        const char* defs = std::getenv("QV_PLC_DEFS");
        const char* mill = std::getenv("QV_MILL_LADDER");
        ASSERT_NE(defs, nullptr);
        ASSERT_NE(mill, nullptr);
        fs::create_directories(root / "PLC");
        for (const char* f : {"KLADDER.INI", "LADDRDEF.INI", "LCMDDEF.INI", "LFUNCDEF.TXT"})
            fs::copy_file(fs::path(defs) / f, root / "PLC" / f);
        program = (root / "PLC" / "QVMill.#LA").string();
        fs::copy_file(mill, program);
        setRoot((root.string() + "/"));
        setPath(program);
    }
    void TearDown() override {
        ASF_vDestroy();
        PluginHost::TearDown();
    }
    void setRoot(const std::string& r) { MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, r.c_str()); }
    void setPath(const std::string& p) {
        MAP_Text::vStore(map->szLadderPath, sizeof map->szLadderPath, p.c_str());
    }
    void create(bool large = false) {
        sys(scf::kdLargeLayout) = large ? 1.0 : 0.0;
        ASF_vCreate(host, 0, mm.get(), 0);
        ASSERT_NE(rm_tpScreen(), nullptr);
    }
    CLadderView& view() { return rm_tpScreen()->view(); }
    void key(UINT vk) { ASF_nWndProc(WM_KEYDOWN, vk, 0); }
    // The contacts of an address, in row then column order.
    std::vector<std::pair<int, int>> contactsOf(const std::string& text) {
        std::vector<std::pair<int, int>> out;
        const LadderGrid& g = view().manager().grid();
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 1; c < g.coilColumn(); ++c)
                if (const auto* e = dynamic_cast<const LadderEdgeEnt*>(g.get(c, r));
                    e != nullptr && e->isContact() && e->address.text() == text)
                    out.emplace_back(c, r);
        return out;
    }
    std::pair<int, int> cursor() { return {view().manager().cursorColumn(), view().manager().cursorRow()}; }
    std::string program;
};

TEST_F(RungMonitor, ViewPlaceAndState) {
    struct Case {
        bool large;
        QRect rect;
    };
    for (const Case& k : {Case{false, QRect(QPoint(10, 76), QPoint(629, 412))},
                          Case{true, QRect(QPoint(13, 95), QPoint(787, 515))}}) {
        SCOPED_TRACE(k.large);
        create(k.large);
        EXPECT_EQ(view().geometry(), k.rect);
        EXPECT_FALSE(view().isVisible());
        EXPECT_EQ(view().manager().showGrid, 0);
        EXPECT_EQ(view().GetRunMode(), 1);
        EXPECT_GT(view().manager().program().rungs().size(), 10u);
        ASF_vSize(0, 300, 200);
        EXPECT_EQ(view().geometry(), k.rect);
        ASF_vShow();
        EXPECT_TRUE(view().isVisible());
        ASF_vHide();
        EXPECT_FALSE(view().isVisible());
        ASF_vDestroy();
    }
    EXPECT_TRUE(unexpectedMessages().empty());
}

TEST_F(RungMonitor, ProgramPathAndRootRefusals) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool empty = true; // the ladder stays empty (else: what the reader kept, still without a question)
    };
    const Case cases[] = {
        {"a path without its terminator",
         [this] { std::memset(map->szLadderPath, 'a', sizeof map->szLadderPath); }},
        {"a root of 260 characters", [this] { setRoot("/" + std::string(259, 'r')); }},
        {"a path that cannot be opened", [this] { setPath("/nonexistent/QVMill.#LA"); }},
        // The shell starts the screen: a program the definitions cannot read asks nothing there.
        {"no function definitions beside the program", [this] { fs::remove(root / "PLC" / "LFUNCDEF.TXT"); },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setRoot(root.string() + "/");
        setPath(program);
        if (!fs::exists(root / "PLC" / "LFUNCDEF.TXT"))
            fs::copy_file(fs::path(std::getenv("QV_PLC_DEFS")) / "LFUNCDEF.TXT",
                          root / "PLC" / "LFUNCDEF.TXT");
        k.arrange();
        boxes().clear();
        create();
        if (k.empty) {
            EXPECT_TRUE(view().manager().program().rungs().empty());
        }
        EXPECT_TRUE(boxes().empty());
        ASF_vRefresh();
        ASF_vDestroy();
    }
}

TEST_F(RungMonitor, FindKeypadAndInputLine) {
    create();
    ASF_vRefresh();
    const std::vector<std::pair<int, int>> at = contactsOf("X0.00");
    ASSERT_GE(at.size(), 3u);
    view().manager().ops().setCursor(0, 0);
    // F5, X0.0, Enter: the first contact; again: the next; the input line's "x0.0": the one after.
    for (int k = 0; k < 2; ++k) {
        onDialog([](QDialog& d) {
            EXPECT_EQ(d.objectName().toStdString(), "12000");
            QRect keypad;
            OD_vDialogUnitsToPixels(0, 0, 94, 120, &keypad); // the keypad's size in dialog units
            EXPECT_EQ(d.size(), keypad.size());
            typeOnKeypad(d, "X0.0");
            EXPECT_EQ(d.findChild<QLineEdit*>("1000")->text().toStdString(), "X0.0");
            press(d, 12020);
        });
        key(VK_F5);
        EXPECT_EQ(cursor(), at[static_cast<std::size_t>(k)]) << k;
    }
    ASF_vKeyData("x0.0");
    EXPECT_EQ(cursor(), at[2]);
    // Backspace and Cancel: nothing searched. Alt cancels too.
    onDialog([](QDialog& d) {
        typeOnKeypad(d, "Y1");
        press(d, 12009);
        EXPECT_EQ(d.findChild<QLineEdit*>("1000")->text().toStdString(), "Y");
        press(d, 12024);
    });
    key(VK_F5);
    EXPECT_EQ(cursor(), at[2]);
    onDialog([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Alt, Qt::AltModifier); });
    key(VK_F5);
    EXPECT_STREQ(rm_tpScreen()->pszLastSearch(), "x0.0");
    // "Next" searches the text "N".
    onDialog([](QDialog& d) { press(d, 12025); });
    key(VK_F5);
    EXPECT_STREQ(rm_tpScreen()->pszLastSearch(), "N");
    // A text longer than the last search text's 31 characters: no search, nothing kept.
    const auto before = cursor();
    ASF_vKeyData(std::string(40, 'X').c_str());
    EXPECT_EQ(cursor(), before);
    EXPECT_STREQ(rm_tpScreen()->pszLastSearch(), "N");
}

TEST_F(RungMonitor, KeysOptionsFocusAndUntouchedMaps) {
    const std::vector<char> mapBefore(reinterpret_cast<const char*>(map.get()),
                                      reinterpret_cast<const char*>(map.get()) + sizeof *map);
    const std::vector<char> bakBefore(reinterpret_cast<const char*>(bak.get()),
                                      reinterpret_cast<const char*>(bak.get()) + sizeof *bak);
    const auto mtime = fs::last_write_time(program);
    create();
    ASF_vShow();
    ASF_vRefresh();
    // F3: the options dialog, then the host window has the focus.
    bool shown = false;
    onDialog([&shown](QDialog& d) {
        shown = d.findChild<QWidget*>("1019") != nullptr;
        press(d, 2);
    });
    key(VK_F3);
    EXPECT_TRUE(shown);
    // The host window is the one that takes the keys again (offscreen no window manager activates it).
    EXPECT_EQ(host->focusWidget(), host);
    // Navigation keys move the cursor and scroll; the drawing keys change nothing in monitor mode.
    view().manager().ops().setCursor(1, 0);
    key(VK_NEXT);
    EXPECT_EQ(view().manager().cursorRow(), view().manager().visibleRows());
    key(VK_PRIOR);
    EXPECT_EQ(view().manager().cursorRow(), 0);
    key(VK_DOWN);
    key(VK_RIGHT);
    EXPECT_EQ(cursor(), std::make_pair(2, 1));
    key(VK_END);
    EXPECT_EQ(view().manager().firstVisibleRow(), view().manager().rows() - 1);
    key(VK_HOME);
    EXPECT_EQ(view().manager().firstVisibleRow(), 0);
    std::ostringstream before;
    const LadderGrid& g = view().manager().grid();
    const auto snapshot = [&g] {
        std::ostringstream s;
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.columns(); ++c)
                s << static_cast<const void*>(g.get(c, r)) << (g.get(c, r) ? int(g.get(c, r)->link) : -1);
        return s.str();
    };
    view().manager().ops().setCursor(2, 1);
    const std::string cells = snapshot();
    for (UINT k : {VK_F1, VK_F2, VK_F4, VK_F6, VK_F7, VK_F8, VK_F9, VK_F12})
        key(k);
    EXPECT_EQ(snapshot(), cells);
    for (int i = 0; i < 3; ++i)
        ASF_vRefresh();
    ASF_vKeyData("R0.7");
    ASF_vHide();
    ASF_vDestroy();
    // Nothing of the maps was written, the program file not saved.
    EXPECT_EQ(std::memcmp(mapBefore.data(), map.get(), sizeof *map), 0);
    EXPECT_EQ(std::memcmp(bakBefore.data(), bak.get(), sizeof *bak), 0);
    EXPECT_EQ(fs::last_write_time(program), mtime);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(RungMonitor, SoftKeyCaptionsByLanguage) {
    std::string ftext = "70 0 13 1 8\n";
    for (int k = 0; k < 8; ++k)
        ftext += std::to_string(64 * k) + " 436 62 42 0 0 4 30 0 0 |" + std::to_string(k + 1) + ".|\n";
    writeLayout("Ftext.txt", ftext + "-1\n");
    start();
    struct Case {
        int language;
        std::vector<std::string> texts;
    };
    for (const Case& k :
         {Case{1033, {"View", "Option", "Find"}}, Case{1042, {"보    기", "옵    션", "찾    기"}}}) {
        SCOPED_TRACE(k.language);
        MAP_CMapMnger::MAP_vSetLanguage(k.language);
        create();
        draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 70); });
        EXPECT_EQ(draw([](OD_CDC* dc) { ASF_vPaint(dc); }).textStrings(), k.texts);
        ASF_vDestroy();
    }
}

} // namespace
