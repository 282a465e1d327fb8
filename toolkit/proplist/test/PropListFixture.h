// An owner window with a property grid filling it; the owner records the change messages it receives.
#pragma once

#include "CPropertyListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <utility>
#include <vector>

class MessageOwner : public QWidget {
public:
    std::vector<std::pair<WPARAM, LPARAM>> received;

protected:
    bool event(QEvent* e) override {
        if (e->type() == pf_CPropertyMessage::eventType()) {
            const auto* m = static_cast<pf_CPropertyMessage*>(e);
            if (m->message() == WM_PROPERTY_CHANGED) received.emplace_back(m->wParam(), m->lParam());
            return true;
        }
        return QWidget::event(e);
    }
};

struct GridWindow {
    MessageOwner owner;
    CPropertyListBox* list = new CPropertyListBox(&owner);

    explicit GridWindow(int width = 320, int height = 400) {
        owner.resize(width, height);
        list->setGeometry(0, 0, width, height);
        owner.show();
        owner.activateWindow();
        (void)QTest::qWaitForWindowActive(&owner);
    }
    // The messages posted so far, once the event loop has delivered them.
    const std::vector<std::pair<WPARAM, LPARAM>>& delivered() {
        QCoreApplication::sendPostedEvents(&owner, pf_CPropertyMessage::eventType());
        return owner.received;
    }
    QPoint labelPoint(int row) const {
        const QRect r = list->visualItemRect(list->item(row));
        return QPoint(list->nLabelColumnWidth() / 2, r.center().y());
    }
    QPoint valuePoint(int row) const { return list->rcValueCell(row).center() - QPoint(30, 0); }
    void select(int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, labelPoint(row)); }
    // The list's picture, saved under the build tree for a look.
    void shot(const char* name) {
        std::filesystem::create_directories(PF_SHOTS);
        owner.grab().save(QString::fromStdString((std::filesystem::path(PF_SHOTS) / name).string()));
    }
};
