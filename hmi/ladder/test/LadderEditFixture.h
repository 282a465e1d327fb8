// The edit manager hosted in a plain widget that passes it keys, clicks and paints, the way a view does;
// the dialogs it opens are answered by a script of steps, each run on the next modal dialog that shows.
#pragma once

#include "LadderEditManager.h"
#include "LadderEditorDialogs.h"
#include "LadderFixture.h"
#include "LadderPropertyDialogs.h"
#include "LadderView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <sstream>

namespace ladder_test {

// A widget in the place of the view: keys with Shift and Ctrl, clicks, double-clicks and painting go to
// the manager.
class LadderHost : public QWidget {
public:
    explicit LadderHost(LadderEditManager& m) : m_(m) {
        resize(640, 400);
        setFocusPolicy(Qt::StrongFocus);
        m_.setOwner(this);
        m_.setClientSize(width(), height());
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const unsigned key = ladderKeyOf(e->key());
        if (key == 0) return;
        m_.OnKeyDown(key, (e->modifiers() & Qt::ShiftModifier) ? 1 : 0,
                     (e->modifiers() & Qt::ControlModifier) != 0);
    }
    void mousePressEvent(QMouseEvent* e) override { m_.Select(0, e->position().toPoint(), 0); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { m_.Select(0, e->position().toPoint(), 1); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        m_.draw(&p);
    }

private:
    LadderEditManager& m_;
};

// Steps run on modal dialogs as they show, in order (a nested dialog is the next step's). A dialog that
// shows with no step left is cancelled and counted, so that no test waits on it.
class DialogScript : public QObject {
public:
    using Step = std::function<void(QDialog&)>;
    DialogScript() { poll(); }
    void then(Step s) { steps_.push_back(std::move(s)); }
    bool done() const { return steps_.empty(); }
    int unexpected = 0;
    std::vector<std::string> captions; // of every dialog seen, in order

private:
    void poll() {
        QTimer::singleShot(5, this, [this] { poll(); });
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d == nullptr || !d->isVisible() || d->property("scripted").toBool()) return;
        d->setProperty("scripted", true);
        captions.push_back(d->windowTitle().toStdString());
        if (steps_.empty()) {
            ++unexpected;
            d->reject();
            return;
        }
        Step s = std::move(steps_.front());
        steps_.pop_front();
        // Clicks land where the controls are once the dialog is laid out and on the screen.
        if (d->layout() != nullptr) d->layout()->activate();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        s(*d);
    }
    std::deque<Step> steps_;
};

// Controls of a dialog by id.
inline QLineEdit* lineOf(QDialog& d, int id) {
    return d.findChild<QLineEdit*>(QString::number(id));
}
inline QComboBox* comboOf(QDialog& d, int id) {
    return d.findChild<QComboBox*>(QString::number(id));
}
// A click on a control; a check box or radio button is clicked on its indicator, since only its indicator
// and text take a click and a layout may stretch it wider.
inline void click(QDialog& d, int id) {
    QWidget* w = d.findChild<QWidget*>(QString::number(id));
    ASSERT_NE(w, nullptr) << id;
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr)
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    else
        QTest::mouseClick(w, Qt::LeftButton);
}
// Replaces a field's text by typing.
inline void type(QWidget* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    if (auto* c = qobject_cast<QComboBox*>(field); c != nullptr && c->lineEdit() != nullptr)
        field = c->lineEdit();
    auto* e = qobject_cast<QLineEdit*>(field);
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}
inline std::string textOf(QDialog& d, int id) {
    if (QLineEdit* e = lineOf(d, id)) return e->text().toStdString();
    if (QComboBox* c = comboOf(d, id)) return c->currentText().toStdString();
    return "<no control " + std::to_string(id) + ">";
}

// Every cell that holds something: "col,row:kind:link[:address:not]" (kind C contact, O coil, L line, F box,
// U box output). A read program's contacts carry the codes they were compiled to (And, Or, ...), so the
// negation stands for the code.
inline std::string cellsOf(const LadderGrid& g) {
    std::ostringstream s;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.columns(); ++c) {
            const DummyObject* o = g.get(c, r);
            if (o == nullptr) continue;
            char kind = '?';
            if (const auto* e = dynamic_cast<const LadderEdgeEnt*>(o))
                kind = e->isContact() ? 'C' : e->isCoil() ? 'O' : 'L';
            else if (dynamic_cast<const LadderFuncEnt*>(o) != nullptr)
                kind = 'F';
            else if (dynamic_cast<const LadderFuncOut*>(o) != nullptr)
                kind = 'U';
            s << c << "," << r << ":" << kind << ":" << int(o->link);
            if (const auto* e = dynamic_cast<const LadderEdgeEnt*>(o); e != nullptr && kind != 'L')
                s << ":" << e->address.text() << ":" << e->notFlag;
            if (const auto* f = dynamic_cast<const LadderFuncEnt*>(o)) s << ":" << f->name;
            s << " ";
        }
    return s.str();
}

class LadderEditTest : public LadderFolder {
public:
    void SetUp() override {
        LadderFolder::SetUp();
        lvxSetMessageHook([this](const std::string& text, const std::string& caption, int buttons) {
            messages_.push_back(caption.empty() ? text : caption + ": " + text);
            if (buttons == kLadderButtonsYesNo) return answer_;
            return buttons == kLadderButtonsOkCancel ? okCancel_ : static_cast<int>(kLadderAnswerOk);
        });
        m.program().readDefinitions(LadderProgram::kLadderDefsAll);
        host = std::make_unique<LadderHost>(m);
        host->show();
        LadderEdgeDialog::history().clear();
    }
    void TearDown() override {
        EXPECT_EQ(script.unexpected, 0) << "dialogs nobody answered";
        EXPECT_TRUE(script.done()) << "dialogs that never showed";
        host.reset();
        LadderFolder::TearDown();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(host.get(), k, mods); }
    // The next dialog is the contact or coil dialog: the address typed and OK.
    void address(const std::string& text) {
        script.then([text](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "기본 명령어 속성 설정");
            type(comboOf(d, 1027), QString::fromStdString(text));
            click(d, 1);
        });
    }
    // The next dialog is the function select dialog: the function chosen and OK.
    void function(const std::string& name) {
        script.then([name](QDialog& d) {
            QComboBox* c = comboOf(d, 1042);
            ASSERT_NE(c, nullptr);
            c->setCurrentIndex(c->findText(QString::fromStdString(name)));
            click(d, 1);
        });
    }
    void cursorTo(int col, int row) {
        m.ops().setCursor(col, row);
        m.Goto();
    }
    std::string cells() const { return cellsOf(const_cast<LadderEditManager&>(m).grid()); }
    LadderEdgeEnt* edgeAt(int col, int row) { return dynamic_cast<LadderEdgeEnt*>(m.grid().get(col, row)); }
    // A rung drawn by keys on the cursor's row: contact `in` at column 1, coil `out` (the cursor then on the
    // next row's column 1).
    void series(int row, const std::string& in, const std::string& out) {
        cursorTo(1, row);
        address(in);
        key(Qt::Key_F1);
        address(out);
        key(Qt::Key_F3);
    }

    LadderEditManager m;
    std::unique_ptr<LadderHost> host;
    DialogScript script;
    int okCancel_ = kLadderAnswerOk;
};

} // namespace ladder_test
