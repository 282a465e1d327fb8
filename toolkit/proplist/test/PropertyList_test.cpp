// The property grid: rows as added or refused, what a row shows, the editors, the commands and the change
// messages its owner receives.
#include "PaintRecorder.h"
#include "PropListFixture.h"
#include "pf_CColourPopup.h"
#include "se_CDrawObj.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstring>

using paint_test::PaintRecorder;
using paint_test::Shape;

namespace {

// The structure starts zeroed and the copy stops one byte short of the field, so the face name
// stays terminated even when it is cut.
OD_TLogFont lfFace(const char* face, int height) {
    OD_TLogFont lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

// GetItemChoices appends to its output, so the list has to start empty here.
std::vector<std::string> entriesOf(const CPropertyListBox& list, int row) {
    std::vector<std::string> out;
    list.GetItemChoices(row, out);
    return out;
}

} // namespace

// The cases share one grid, and each accepted one becomes the next row. A case added, removed or
// moved therefore shifts the row numbers of those after it, and those used further down in the
// test.
TEST(PropertyList, RowsAsAddedOrRefused) {
    struct Case {
        const char* label;
        int kind;
        const char* value;
        int current;
        int row; // the row it becomes, -1 refused
        const char* shows;
        std::vector<std::string> entries; // choice rows
    };
    // The text is split at "!" and empty parts fall away: "a!!b" gives "a" and "b", so current 1
    // shows "b". A toggle needs exactly two parts, a file row a filter after its path, and current
    // has to name an existing entry.
    const Case cases[] = {
        {"toggle", PF_PROP_TOGGLE, "Off!On", 1, 0, "On", {}},
        {"kind 11", 11, "x", 0, -1, "", {}},
        {"toggle of one", PF_PROP_TOGGLE, "a", 0, -1, "", {}},
        {"toggle of three", PF_PROP_TOGGLE, "a!b!c", 0, -1, "", {}},
        {"double separator", PF_PROP_CHOICE, "a!!b", 1, 1, "b", {"a", "b"}},
        {"leading separator", PF_PROP_CHOICE, "!a!b!", 0, 2, "a", {"a", "b"}},
        {"current past the entries", PF_PROP_CHOICE, "a!b", 2, -1, "", {}},
        {"current below 0", PF_PROP_CHOICE, "a!b", -1, -1, "", {}},
        {"toggle current past", PF_PROP_TOGGLE, "Off!On", 2, -1, "", {}},
        {"file without filter", PF_PROP_FILE, "logo.bmp", 0, -1, "", {}},
        {"file", PF_PROP_FILE, "logo.bmp!Bitmap (*.bmp)|*.bmp||", 0, 3, "logo.bmp", {}},
        {"text", PF_PROP_TEXT, "Hello", 0, 4, "Hello", {}},
        {"read-only", PF_PROP_READONLY, "fixed", 0, 5, "fixed", {}},
        {"font without description", PF_PROP_FONT, "", 0, 6, "", {}},
    };
    GridWindow w;
    for (const Case& c : cases) {
        // A refused item must leave the grid as it was, so the count is compared with the one
        // taken before the call.
        const int before = w.list->GetCount();
        EXPECT_EQ(w.list->AddItem(c.label, c.kind, c.value, c.current), c.row >= 0 ? 1 : 0) << c.label;
        if (c.row < 0) {
            EXPECT_EQ(w.list->GetCount(), before) << c.label;
            continue;
        }
        EXPECT_EQ(w.list->GetCount() - 1, c.row) << c.label;
        EXPECT_EQ(w.list->sValueText(c.row), c.shows) << c.label;
        if (c.kind == PF_PROP_CHOICE) {
            EXPECT_EQ(entriesOf(*w.list, c.row), c.entries) << c.label;
        }
    }
    // One count is QListWidget's and the other the grid's own; they have to agree because a row
    // number is used for both.
    EXPECT_EQ(w.list->count(), w.list->GetCount());

    // Fonts: a description of height 0 shows nothing, another its face.
    ASSERT_EQ(w.list->AddFontItem("empty font", lfFace("Arial", 0)), 1);
    ASSERT_EQ(w.list->AddFontItem("font", lfFace("Courier", -13)), 1);
    EXPECT_EQ(w.list->sValueText(7), "");
    EXPECT_EQ(w.list->sValueText(8), "Courier");
    // The two fonts took rows 7 and 8, so the colour becomes row 9 and the header row 10; the
    // getters below use these numbers.
    ASSERT_EQ(w.list->AddColorItem("colour", 0x0000FF), 1);
    ASSERT_EQ(w.list->AddHeaderItem("head", "Value", 0xE9EFD5, 0), 1);

    // Getters: the right kind answers, another kind or a missing row is refused and leaves the output alone.
    std::string text = "untouched";
    EXPECT_FALSE(w.list->GetItemText(9, text)); // colour row
    EXPECT_FALSE(w.list->GetItemText(0, text)); // toggle row
    EXPECT_FALSE(w.list->GetItemText(99, text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(w.list->GetItemText(3, text));
    EXPECT_EQ(text, "logo.bmp");
    // A header answers as text with the caption of its value column, not with its label.
    EXPECT_TRUE(w.list->GetItemText(10, text));
    EXPECT_EQ(text, "Value");
    // A start value the row could not have produced, as with the 9 and the -5 further down, shows
    // whether a refused getter wrote to its output.
    COLORREF colour = 7;
    EXPECT_FALSE(w.list->GetItemColor(4, colour));
    EXPECT_EQ(colour, 7u);
    EXPECT_TRUE(w.list->GetItemColor(9, colour));
    EXPECT_EQ(colour, 0x0000FFu);
    unsigned char on = 9;
    EXPECT_FALSE(w.list->GetItemCheck(4, on));
    EXPECT_EQ(on, 9);
    EXPECT_TRUE(w.list->GetItemCheck(0, on));
    EXPECT_EQ(on, 1);
    OD_TLogFont lf{};
    EXPECT_FALSE(w.list->GetItemFont(9, lf));
    EXPECT_TRUE(w.list->GetItemFont(8, lf));
    EXPECT_STREQ(lf.lfFaceName, "Courier");
    int index = -5;
    std::string entry;
    EXPECT_FALSE(w.list->GetItemChoice(-1, index, &entry));
    EXPECT_EQ(index, -5);
    EXPECT_TRUE(w.list->GetItemChoice(1, index, &entry));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(entry, "b");
    // The entry already there must survive in front, which shows that the getter appends and does
    // not clear.
    std::vector<std::string> kept{"mine"};
    EXPECT_TRUE(w.list->GetItemChoices(2, kept));
    EXPECT_EQ(kept, (std::vector<std::string>{"mine", "a", "b"}));

    // A sorted choice is kept in case-blind order; an entry may hold "!" when given as entries.
    ASSERT_EQ(w.list->AddItem("sorted", PF_PROP_CHOICE, "beta!Alpha!gamma", 0, 0, 0, 1), 1);
    EXPECT_EQ(entriesOf(*w.list, 11), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // Given as a vector, the entries are not split. Passed to AddItem, " 7  [ Go! ]" would fall
    // apart at its "!" into " 7  [ Go" and " ]".
    ASSERT_EQ(w.list->AddChoiceItem("entries", {"None", " 7  [ Go! ]"}, 1), 1);
    EXPECT_EQ(w.list->sValueText(12), " 7  [ Go! ]");

    // Emptied, the grid is filled again from row 0.
    w.list->ResetItems();
    EXPECT_EQ(w.list->GetCount(), 0);
    EXPECT_EQ(w.list->count(), 0);
    EXPECT_EQ(w.list->AddItem("again", PF_PROP_TEXT, "x"), 1);
    EXPECT_TRUE(w.list->GetItemText(0, text));
    EXPECT_EQ(text, "x");
    // A choice without entries keeps its row number; it shows and offers nothing.
    EXPECT_EQ(w.list->AddItem("empty", PF_PROP_CHOICE, "!!"), 1);
    EXPECT_EQ(w.list->AddItem("after", PF_PROP_TEXT, "y"), 1);
    // "after" answers as row 2, so the empty choice did take row 1.
    EXPECT_TRUE(w.list->GetItemText(2, text));
    EXPECT_EQ(text, "y");
    // Selecting a choice row opens its list, as the drop-down test shows; without entries it has
    // to stay closed.
    w.select(1);
    EXPECT_EQ(w.list->sValueText(1), "");
    EXPECT_FALSE(w.list->pDropDown()->isVisible());
}

// Checks the drawing twice: by the recorded draw calls, which give texts, lines and fills, and by
// a few pixels of the grabbed picture.
TEST(PropertyList, DrawsItsRowsInItsColours) {
    GridWindow w(320, 200);
    ASSERT_EQ(w.list->AddItem("Visible", PF_PROP_TOGGLE, "Off!On", 1), 1);
    ASSERT_EQ(w.list->AddItem("Name", PF_PROP_TEXT, "Spindle"), 1);
    ASSERT_EQ(w.list->AddColorItem("Colour", 0x0000FF), 1);
    ASSERT_EQ(w.list->AddFontItem("Font", lfFace("Arial", -13)), 1);
    ASSERT_EQ(w.list->AddItem("Mode", PF_PROP_CHOICE, "Line!Box!None", 1), 1);

    // Arial 14, rows 16 pixels high.
    EXPECT_EQ(w.list->nRowHeight(), 16);
    for (int r = 0; r < w.list->GetCount(); ++r)
        EXPECT_EQ(w.list->visualItemRect(w.list->item(r)).height(), 16) << r;

    // As large as the window, so that all five rows fall within the recorded area.
    PaintRecorder rec(320, 200);
    w.list->viewport()->render(&rec);
    const auto labels = rec.texts("Visible");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].colorRef(), 0x996633u); // (51, 102, 153)
    EXPECT_TRUE(rec.hasText("On"));
    // A toggle shows its current entry alone, so the other one must not be drawn anywhere.
    EXPECT_FALSE(rec.hasText("Off"));
    EXPECT_TRUE(rec.hasText("Spindle"));
    EXPECT_TRUE(rec.hasText("Box"));
    EXPECT_TRUE(rec.hasText("Arial"));
    // The grid: every line (192, 192, 192); the vertical one at the label column's edge.
    int gridLines = 0, columnEdge = 0;
    for (const auto& c : rec.of(Shape::Line)) {
        EXPECT_EQ(c.colorRef(), 0xC0C0C0u);
        ++gridLines;
        // Equal x at both ends makes a line vertical; the column's edge is its last pixel, one
        // less than its width.
        if (c.line.x1() == c.line.x2() && c.line.x1() == w.list->nLabelColumnWidth() - 1) ++columnEdge;
    }
    EXPECT_GT(gridLines, 0);
    EXPECT_GT(columnEdge, 0);
    // The colour row's value cell is filled with its colour.
    bool red = false;
    // As a COLORREF 0x0000FF is pure red. Rectangles without a brush are passed over, since their
    // fill colour is not painted.
    for (const auto& c : rec.of(Shape::Rect))
        red = red || (c.fillStyle != Qt::NoBrush && c.fill == QColor(255, 0, 0));
    EXPECT_TRUE(red);

    // Pixels: the grid's colour below the first row, in the value column.
    const QImage img = w.list->viewport()->grab().toImage();
    // Rows are 16 pixels high, so y 15 is the last pixel line of row 0, where the horizontal grid
    // line runs; 20 pixels past the label column is well inside the value column.
    EXPECT_EQ(img.pixelColor(w.list->nLabelColumnWidth() + 20, 15), QColor(192, 192, 192));
    EXPECT_EQ(img.pixelColor(w.list->nLabelColumnWidth() - 1, 5), QColor(192, 192, 192));
    // Selecting the text row opens its edit box, so the saved picture shows an editor too. The
    // picture is for looking at; nothing compares it.
    w.select(1);
    w.shot("property_list.png");
}

// Follows one flip from the mouse to the shown text, the queued message, the getter and the
// drawing.
TEST(PropertyList, ToggleFlipsOnADoubleClickInItsValueCell) {
    GridWindow w;
    ASSERT_EQ(w.list->AddItem("Label", PF_PROP_TEXT, "x"), 1);
    ASSERT_EQ(w.list->AddItem("Visible", PF_PROP_TOGGLE, "Off!On", 1), 1);
    w.select(1);
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.labelPoint(1));
    EXPECT_EQ(w.list->sValueText(1), "On"); // the label cell flips nothing
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.valuePoint(1));
    EXPECT_EQ(w.list->sValueText(1), "Off");
    // Reads the owner's record directly, without delivered(), which would flush the queue and hide
    // the difference between posting and sending.
    EXPECT_TRUE(w.owner.received.empty()); // posted, not sent
    ASSERT_EQ(w.delivered().size(), 1u);
    // A change message carries the row first and the row's kind second.
    EXPECT_EQ(w.delivered()[0], (std::pair<WPARAM, LPARAM>{1, PF_PROP_TOGGLE}));
    unsigned char on = 1;
    ASSERT_TRUE(w.list->GetItemCheck(1, on));
    // "Off" is the first entry, so the check value after the flip is 0.
    EXPECT_EQ(on, 0);
    PaintRecorder rec(320, 400);
    w.list->viewport()->render(&rec);
    EXPECT_TRUE(rec.hasText("Off"));
}

// Takes a list shorter than the limit of five rows and one longer than it.
TEST(PropertyList, DropDownListOpensWithAtMostFiveRowsAndPicks) {
    struct Case {
        int entries, rows;
    };
    for (const Case c : {Case{3, 3}, Case{12, 5}}) {
        // A fresh window for each case, so the choice is row 1 again and the message count starts
        // at zero.
        GridWindow w;
        std::string value;
        for (int i = 0; i < c.entries; ++i)
            value += "e" + std::to_string(i) + "!";
        // The value built above ends in a separator, as in "e0!e1!e2!". The empty last part is
        // dropped, so the entry count checked below is still 3.
        ASSERT_EQ(w.list->AddItem("Top", PF_PROP_TEXT, "t"), 1);
        ASSERT_EQ(w.list->AddItem("Choice", PF_PROP_CHOICE, value, 1), 1);
        w.select(1);
        QListWidget* drop = w.list->pDropDown();
        ASSERT_NE(drop, nullptr);
        ASSERT_TRUE(drop->isVisible()) << c.entries;
        // The viewport is measured, not the widget, so a frame does not count: 12 entries give
        // exactly five row heights.
        EXPECT_EQ(drop->viewport()->height(), c.rows * w.list->nRowHeight()) << c.entries;
        EXPECT_EQ(drop->count(), c.entries);
        // The list opens on the row's current entry, which was given as 1.
        EXPECT_EQ(drop->currentRow(), 1);
        EXPECT_GE(drop->geometry().top(), w.list->rcValueCell(1).bottom()); // below the cell
        // A click on an entry picks it, closes the list and tells the owner once.
        const int pick = c.entries - 1;
        // With 12 entries the last one lies below the five visible rows; unless it is scrolled
        // into view, the click would fall outside the viewport.
        drop->scrollToItem(drop->item(pick));
        QTest::mouseClick(drop->viewport(), Qt::LeftButton, {},
                          drop->visualItemRect(drop->item(pick)).center());
        EXPECT_FALSE(drop->isVisible());
        EXPECT_EQ(w.list->sValueText(1), "e" + std::to_string(pick));
        // Picking also closes the list, and the closing must not add a second message.
        ASSERT_EQ(w.delivered().size(), 1u);
        EXPECT_EQ(w.delivered()[0], (std::pair<WPARAM, LPARAM>{1, PF_PROP_CHOICE}));
    }
}

// Typed text takes effect when the edit box loses the focus to another row, not while typing. The
// steps build on one another: entries added and messages counted in one step are expected in the
// next.
TEST(PropertyList, TypedTextIsTakenWhenTheEditBoxIsLeft) {
    GridWindow w;
    ASSERT_EQ(w.list->AddItem("Name", PF_PROP_TEXT, "old"), 1);
    ASSERT_EQ(w.list->AddItem("Keys", PF_PROP_CHOICE, "c!b", 0, PF_ALIGN_LEFT, 1, 1), 1);
    // This row offers nothing to edit; a click on it is how the test leaves the other rows.
    ASSERT_EQ(w.list->AddItem("Other", PF_PROP_READONLY, "r"), 1);
    // The last two arguments made the row editable and sorted, so "c!b" is held as "b", "c" and
    // the indexes below count in that order.
    EXPECT_EQ(entriesOf(*w.list, 1), (std::vector<std::string>{"b", "c"}));

    // A text row: leaving the edit box without typing tells nothing; typed text is taken.
    w.select(0);
    QLineEdit* edit = w.list->pEditBox();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "old");
    edit->setFocus();
    // Moves the focus out of the box with its text unchanged, which must not count as an edit.
    w.list->setFocus();
    EXPECT_TRUE(w.delivered().empty());
    edit->setFocus();
    // Selecting first makes the typing replace the old text instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, "new");
    w.select(2);
    std::string text;
    ASSERT_TRUE(w.list->GetItemText(0, text));
    EXPECT_EQ(text, "new");
    ASSERT_EQ(w.delivered().size(), 1u);
    EXPECT_EQ(w.delivered()[0], (std::pair<WPARAM, LPARAM>{0, PF_PROP_TEXT}));

    // An editable sorted choice: "x" is added in its place and chosen; "B" is "b" already.
    struct Case {
        const char* typed;
        std::vector<std::string> entries;
        int current;
    };
    // The second case starts from what the first left behind. "x" sorts behind "b" and "c" and
    // gets index 2; "B" then matches "b" without regard to case, so no entry is added and the
    // current index goes to 0.
    const Case cases[] = {{"x", {"b", "c", "x"}, 2}, {"B", {"b", "c", "x"}, 0}};
    // Starts at 1 for the text row's message, because the owner's record is not cleared between
    // the steps.
    std::size_t told = 1;
    for (const Case& c : cases) {
        w.select(1);
        ASSERT_TRUE(edit->isVisible());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        w.select(2);
        EXPECT_EQ(entriesOf(*w.list, 1), c.entries) << c.typed;
        int current = -1;
        ASSERT_TRUE(w.list->GetItemChoice(1, current));
        EXPECT_EQ(current, c.current) << c.typed;
        // Choosing an existing entry by typing is told just like adding a new one.
        ASSERT_EQ(w.delivered().size(), ++told) << c.typed;
        EXPECT_EQ(w.delivered().back(), (std::pair<WPARAM, LPARAM>{1, PF_PROP_CHOICE}));
    }

    // Typed, then the arrow (the list opens and is closed with Esc): the text is taken when the row is left.
    w.select(1);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "a");
    QTest::mouseClick(w.list->pButton(PF_ID_ARROW_BUTTON), Qt::LeftButton);
    // Opening the list takes the focus from the edit box, yet the typed "a" must not be taken at
    // this point.
    EXPECT_EQ(w.delivered().size(), told);
    ASSERT_TRUE(w.list->pDropDown()->isVisible());
    QTest::keyClick(w.list->pDropDown(), Qt::Key_Escape);
    EXPECT_FALSE(w.list->pDropDown()->isVisible());
    // Leaving the row is what takes the "a"; it sorts to the front and brings one more message.
    w.select(2);
    EXPECT_EQ(entriesOf(*w.list, 1), (std::vector<std::string>{"a", "b", "c", "x"}));
    EXPECT_EQ(w.delivered().size(), told + 1);

    // A double-click edits a text row's whole text; scrolling hides the editors.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(w.list->AddItem("more", PF_PROP_READONLY, "m"), 1);
    w.select(0); // a double-click's first click
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.labelPoint(0));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "new");
    // 43 rows of 16 pixels need 688, more than the 400 of the grid, so the bar has room to move to
    // 3. The edit box is placed over its row and would be left standing in the wrong spot.
    w.list->verticalScrollBar()->setValue(3);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(w.delivered().size(), told + 1); // nothing typed, nothing told
}

// Opens the pop-up twice, by its button and by a double-click, to check first the cancel and then
// the choice.
TEST(PropertyList, ColourPopupOffersThePaletteAndReportsOneChoice) {
    GridWindow w;
    ASSERT_EQ(w.list->AddColorItem("Fore", 0x000000), 1);
    w.select(0);
    QPushButton* button = w.list->pButton(PF_ID_COLOR_BUTTON);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "C");
    EXPECT_EQ(button->width(), 17);

    // Cancelled with Esc: nothing changes, nothing is told.
    QTest::mouseClick(button, Qt::LeftButton);
    pf_CColourPopup* popup = w.list->pColourPopup();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Escape);
    // The closed pop-up is deleted by a deferred event, which has to be delivered by hand here;
    // after it the grid must no longer hand out the old pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.list->pColourPopup(), nullptr);
    EXPECT_TRUE(w.delivered().empty());

    // A double-click opens it too; its 21 colours are the palette's first, in order and by name.
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.labelPoint(0));
    // Fetched anew, because the first pop-up no longer exists.
    popup = w.list->pColourPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->pSwatch(20), nullptr);
    // The 21 colours are numbered 0 to 20, so 21 is the first index without a swatch.
    EXPECT_EQ(popup->pSwatch(21), nullptr);
    for (int i = 0; i < pf_CColourPopup::kColourCount; ++i)
        EXPECT_EQ(pf_CColourPopup::crColour(i), se_crGetColor(i));
    EXPECT_STREQ(pf_CColourPopup::sColourName(8), "RED");
    EXPECT_STREQ(pf_CColourPopup::sColourName(17), "VERY LIGHT BLUE");
    EXPECT_EQ(popup->pSwatch(8)->toolTip(), "RED");
    popup->grab().save(QString(PF_SHOTS) + "/colour_popup.png");
    QTest::mouseClick(popup->pSwatch(8), Qt::LeftButton);
    COLORREF colour = 0;
    ASSERT_TRUE(w.list->GetItemColor(0, colour));
    // Swatch 8 is "RED", whose COLORREF has its full byte lowest.
    EXPECT_EQ(colour, 0x0000FFu);
    // Counts the whole test: the cancelled pop-up told nothing, and the choice told the owner once
    // although the pop-up also hides when it closes.
    ASSERT_EQ(w.delivered().size(), 1u);
    EXPECT_EQ(w.delivered()[0], (std::pair<WPARAM, LPARAM>{0, PF_PROP_COLOR}));
}

// Runs both commands twice, first with the dialogs cancelled and then with them confirmed.
TEST(PropertyList, FontAndFileCommandsAskTheirDialogs) {
    GridWindow w;
    ASSERT_EQ(w.list->AddFontItem("Font", lfFace("Arial", -13)), 1);
    ASSERT_EQ(w.list->AddItem("Bitmap", PF_PROP_FILE, "pics/logo.bmp!Bitmap (*.bmp)|*.bmp|All (*.*)|*.*||"),
              1);
    bool answer = false;
    int asked = 0;
    // The two hooks answer in place of real dialogs, which would wait for a user. They capture
    // answer by reference, so the loop below can change the reply between rounds.
    w.list->m_fnFontDialog = [&](QWidget*, OD_TLogFont& lf) {
        ++asked;
        // Has to hold in the second round too: the hook writes "Courier" even when it then answers
        // false, and that must not have reached the row.
        EXPECT_STREQ(lf.lfFaceName, "Arial"); // preset with the row's font
        std::strcpy(lf.lfFaceName, "Courier");
        return answer;
    };
    pf_TFileDialogRequest seen;
    w.list->m_fnFileDialog = [&](QWidget*, const pf_TFileDialogRequest& r, std::string& path) {
        ++asked;
        // Keeps the latest request, so the checks after the loop see the one of the confirmed
        // round.
        seen = r;
        path = "/data/bmp/new.bmp";
        return answer;
    };
    // The cancelled round has to come first. Were it second, the rows would already hold "Courier"
    // and the new path, and a wrongly taken answer would go unnoticed.
    for (const bool ok : {false, true}) {
        answer = ok;
        w.select(0);
        // The font is asked for by its button and the file by a double-click, so both ways into a
        // command are used.
        QTest::mouseClick(w.list->pButton(PF_ID_FONT_BUTTON), Qt::LeftButton);
        w.select(1);
        QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.labelPoint(1));
    }
    EXPECT_EQ(asked, 4);
    // The name offered is the first filter's pattern, not the name of the row's file.
    EXPECT_EQ(seen.sInitialName, "*.bmp");
    // Each pair "name|pattern" becomes "name (pattern)" and the pairs are joined by ";;". The name
    // already shows its pattern, so that appears twice; the closing "||" adds no empty filter.
    EXPECT_EQ(seen.sFilter, "Bitmap (*.bmp) (*.bmp);;All (*.*) (*.*)");
    // The folder part of "pics/logo.bmp", which also shows that the cancelled round had not
    // replaced the path.
    EXPECT_EQ(seen.sFolder, "pics");
    OD_TLogFont lf{};
    ASSERT_TRUE(w.list->GetItemFont(0, lf));
    EXPECT_STREQ(lf.lfFaceName, "Courier");
    EXPECT_EQ(w.list->sValueText(0), "Courier");
    std::string path;
    ASSERT_TRUE(w.list->GetItemText(1, path));
    EXPECT_EQ(path, "/data/bmp/new.bmp");
    // Only the answered commands told the owner.
    const std::vector<std::pair<WPARAM, LPARAM>> expected{{0, PF_PROP_FONT}, {1, PF_PROP_FILE}};
    // Compared as a whole, so the order counts as well: the font row was handled before the file
    // row.
    EXPECT_EQ(w.delivered(), expected);
}
