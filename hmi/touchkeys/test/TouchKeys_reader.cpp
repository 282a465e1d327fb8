// A second program for the keyboard's test under Xvfb: one line edit in a window of its own that takes the
// focus; whatever reaches the edit is written to the file named by the first argument (whole, at each
// change). "<file>.ready" appears once the window is shown and has the focus.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QLineEdit edit;
    edit.setWindowTitle("reader");
    edit.setGeometry(100, 100, 300, 40);
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& text) {
        QFile f(out + ".part");
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(text.toUtf8());
            f.close();
            QFile::remove(out);
            QFile::rename(out + ".part", out);
        }
    });
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!edit.hasFocus() || !edit.isActiveWindow()) {
            edit.activateWindow();
            return;
        }
        QFile f(out + ".ready");
        if (f.open(QIODevice::WriteOnly)) f.close();
        ready.stop();
    });
    ready.start(50);
    return app.exec();
}
