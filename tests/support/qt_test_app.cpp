/*
 * Keeps one QApplication alive around all tests of a program and gives them helpers for widgets.
 * Static initialisation registers an environment with Google Test, which creates the application
 * before the first test and deletes it after the last, so widgets may exist only in between. The
 * helpers save a widget's picture or send it a mouse event directly, handled before the call
 * returns.
 */
#include "qt_test_app.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One application for the whole test program, on the offscreen platform unless the run
// names another.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they must outlive it and are static.
        static int argc = 1;
        static char name[] = "zdm_qt_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

namespace zdm::test {

QString grabToFile(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(ZDM_BINARY_DIR "/tests/diagram/pictures");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
           Qt::KeyboardModifiers mods) {
    // The buttons still down after the event: none after a release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton)
                                                              : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
    QApplication::sendEvent(w, &e);
}

} // namespace zdm::test
