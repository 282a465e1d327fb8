// The on-screen keyboard on the offscreen platform: its metrics, the keys it types and where they go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "TK_TestKeys.h"
#include "TouchKeys.h"

namespace {

// What one widget received: (virtual key, released).
using Keys = std::vector<std::pair<int, bool>>;

class KeyLog : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            got.emplace_back(static_cast<int>(static_cast<QKeyEvent*>(e)->nativeVirtualKey()),
                             e->type() == QEvent::KeyRelease);
        return false;
    }
    Keys take() { return std::exchange(got, {}); }
    Keys got;
};

constexpr int kShift = 16, kA = 'A', kX = 'X';

int keyIndex(const CKeyboardWnd& kb, std::uint8_t normal, std::uint8_t kind = 0) {
    return TK_nTestKey(kb, normal, kind);
}

// The operator's screen: two line edits, and the keyboard created once for the process.
struct Screen : ::testing::Test {
    QWidget main;
    QLineEdit* a = nullptr;
    QLineEdit* b = nullptr;
    CKeyboardWnd* kb = nullptr;
    KeyLog log;

    void SetUp() override {
        auto* lay = new QVBoxLayout(&main);
        a = new QLineEdit(&main);
        b = new QLineEdit(&main);
        lay->addWidget(a);
        lay->addWidget(b);
        main.resize(300, 100);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        ASSERT_EQ(InitKeyboardDLL(&main, &main), 1);
        kb = TK_pKeyboard();
        ASSERT_NE(kb, nullptr);
        ASSERT_EQ(InstallHook(), 1);
        SetWinPos(0, 300, 800, 250);
        ASSERT_EQ(ShowKeyboard(), 1);
        a->installEventFilter(&log);
        b->installEventFilter(&log);
        // A click in line edit A makes it the one the keyboard types into.
        QTest::mouseClick(a, Qt::LeftButton);
    }
    void TearDown() override {
        HideKeyboard();
        UnInstallHook();
        if (kb->m_nShift) touch(keyIndex(*kb, 0, kKindShift)); // no latch carried into the next test
    }
    void touch(int index) {
        ASSERT_GE(index, 0);
        const QPoint at = kb->kb_rcKey(index).center();
        QTest::mouseClick(kb, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::sendPostedEvents();
    }
};

TEST(TouchKeysMetrics, UnitRowsAndKeyRectangles) {
    QWidget owner;
    ASSERT_EQ(InitKeyboardDLL(&owner, nullptr), 1);
    CKeyboardWnd* kb = TK_pKeyboard();
    kb->resize(800, 250);
    kb->kb_vMetrics();
    EXPECT_EQ(kb->kb_nUnit(), 50); // 800 / 15.7, truncated
    EXPECT_EQ(kb->kb_nRowHeight(), 50);
    const int last = static_cast<int>(kb->kb_layout().size()) - 1;
    EXPECT_EQ(kb->kb_rcKey(last).right() + 1, 785); // the bottom row ends short of the edge
    const int x = keyIndex(*kb, 'x');
    EXPECT_EQ(kb->kb_rcKey(x).width(), 50);
    // Keys of negative width reach the right edge.
    for (std::uint8_t kind : {kKindPgUp, kKindPgDn, kKindIns, kKindDel})
        EXPECT_EQ(kb->kb_rcKey(keyIndex(*kb, 0, kind)).right(), 799) << int(kind);
    // Right of the bottom row's last key and below the last row there is no key.
    EXPECT_EQ(kb->kb_nKeyAt(QPoint(790, 225)), -1);
    EXPECT_EQ(kb->kb_nKeyAt(QPoint(100, 250)), -1);
    EXPECT_EQ(kb->kb_nKeyAt(kb->kb_rcKey(x).center()), x);
    EXPECT_STREQ(CKeyboardWnd::kb_pszLabel(kKindBack), "<-Bspc");
    EXPECT_STREQ(CKeyboardWnd::kb_pszLabel(99), "#ERR#");
    EXPECT_EQ(CKeyboardWnd::kb_nVirtualKey(kb->kb_layout()[keyIndex(*kb, 0, kKindEnter)]), 13);
    EXPECT_EQ(CKeyboardWnd::kb_nVirtualKey(KeyItem{0, 21, 10}), 0); // WWW sends nothing
    EXPECT_EQ(CKeyboardWnd::kb_nVirtualKey(KeyItem{0, 123, 10}), 123);
    EXPECT_EQ(CKeyboardWnd::kb_nVirtualKey(KeyItem{0, 124, 10}), 0);
    // The record the hooks share keeps its handles.
    EXPECT_EQ(TK_shared().hKeyboardWnd, TK_uHandleOf(kb));
    EXPECT_EQ(TK_shared().hKeyboardWnd2, TK_shared().hKeyboardWnd);
    EXPECT_EQ(GetShowed(), 0);
}

TEST_F(Screen, ShiftThenALatchesOnceAndTypesACapital) {
    log.take();
    touch(keyIndex(*kb, 0, kKindShift));
    EXPECT_EQ(kb->m_nShift, 1);
    touch(keyIndex(*kb, 'a'));
    EXPECT_EQ(log.take(), (Keys{{kShift, false}, {kA, false}, {kA, true}, {kShift, true}}));
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(kb->m_nShift, 0);
    // Shift twice: down, then up, no character.
    touch(keyIndex(*kb, 0, kKindShift));
    touch(keyIndex(*kb, 0, kKindShift));
    EXPECT_EQ(log.take(), (Keys{{kShift, false}, {kShift, true}}));
    EXPECT_EQ(a->text(), "A");
    // Caps Lock types capitals until touched again.
    touch(keyIndex(*kb, 0, kKindCaps));
    EXPECT_EQ(kb->m_nCaps, 1);
    touch(keyIndex(*kb, 'q'));
    touch(keyIndex(*kb, 0, kKindCaps));
    EXPECT_EQ(kb->m_nCaps, 0);
    touch(keyIndex(*kb, 'q'));
    EXPECT_EQ(a->text(), "AQq");
    // TK_SCREENSHOT=/tmp/k.png saves the keyboard with Shift latched, to look at.
    touch(keyIndex(*kb, 0, kKindShift));
    if (const QByteArray shot = qgetenv("TK_SCREENSHOT"); !shot.isEmpty())
        kb->grab().save(QString::fromLocal8Bit(shot));
}

TEST_F(Screen, TypesIntoTheLastClickedEditAndNeverTakesTheFocus) {
    QTest::mouseClick(b, Qt::LeftButton);
    log.take();
    touch(keyIndex(*kb, 'x'));
    EXPECT_EQ(log.take(), (Keys{{kX, false}, {kX, true}}));
    EXPECT_EQ(b->text(), "x");
    EXPECT_TRUE(a->text().isEmpty());
    EXPECT_NE(QApplication::activeWindow(), kb);
    EXPECT_NE(QApplication::focusWidget(), kb);
    // The focus moved away meanwhile (another program's window, say): the touch gives it back first.
    a->setFocus();
    touch(keyIndex(*kb, 'x'));
    EXPECT_EQ(b->text(), "xx");
    EXPECT_EQ(QApplication::focusWidget(), b);
}

TEST_F(Screen, TypesEveryKeyIntoATableCellItsFirstKeyOpened) {
    // A table that edits on any key: the first key opens the cell's editor inside the table; the keys
    // after it go on into that editor, not back to the table (which would close it with the first key).
    auto* table = new QTableWidget(1, 1, &main);
    table->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    main.layout()->addWidget(table);
    QCoreApplication::processEvents();
    table->setItem(0, 0, new QTableWidgetItem);
    table->show();
    QApplication::setActiveWindow(&main); // the offscreen platform activates the keyboard's window
    table->setFocus();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(0, 0)).center());
    ASSERT_EQ(QApplication::focusWidget(), table);
    touch(keyIndex(*kb, '1'));
    touch(keyIndex(*kb, '2'));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "12");
    EXPECT_TRUE(a->text().isEmpty());
}

TEST_F(Screen, ShownStateAndTheStoredRectangle) {
    EXPECT_EQ(GetShowed(), 1);
    EXPECT_EQ(kb->geometry(), QRect(0, 300, 800, 250));
    EXPECT_TRUE(kb->isVisible());
    EXPECT_EQ(SetWinPos(10, 10, 400, 100), 0);
    EXPECT_EQ(kb->geometry(), QRect(0, 300, 800, 250)); // not moved until shown again
    ShowKeyboard();
    EXPECT_EQ(kb->geometry(), QRect(10, 10, 400, 100));
    HideKeyboard();
    EXPECT_EQ(GetShowed(), 0);
    EXPECT_FALSE(kb->isVisible());
    EXPECT_EQ(UnInstallHook(), 1);
    EXPECT_EQ(UnInstallHook(), 0); // nothing left to remove
    EXPECT_EQ(InstallHook(), 1);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Hooks before the keyboard exist install nothing.
    if (InstallHook() != 0) return 1;
    return RUN_ALL_TESTS();
}
