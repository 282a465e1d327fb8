// For the toolkit's tests of a step that brings up a modal window: every modal window that comes up while
// the step runs is closed.
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

// Runs the step; the class name of the last modal window closed (empty when none came up).
inline std::string sCloseModals(const std::function<void()>& step) {
    std::string modal;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w != nullptr) {
            modal = w->metaObject()->className();
            w->close();
        }
    });
    closer.start(10);
    step();
    closer.stop();
    return modal;
}
