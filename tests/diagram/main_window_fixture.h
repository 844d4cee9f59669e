// The main window under test on the offscreen platform: the window's dialogs replaced so that
// the test answers the message boxes (in order), chooses the files and sees which programs
// would start; a shop model file to open, and the window's diagram at hand.
#pragma once

#include "diagram_shop.h"
#include "main_window_probe.h"
#include "qt_app_support.h"
#include "window_test.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/main_window.h"
#include "zdm/diagram/popup_menu.h"

#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zdm::test {

// Presses and releases a mouse button at a point of the widget.
inline void click(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    mouse(w, QEvent::MouseButtonPress, p, button);
    mouse(w, QEvent::MouseButtonRelease, p, button);
}

class MainWindowFixture : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        dialogs.ask = messages.function();
        dialogs.choose_file = [this](QWidget*, FileDialogKind kind, std::string& buffer) {
            kinds.push_back(kind);
            if (files.empty()) return false;
            buffer = files.front();
            files.pop_front();
            return !buffer.empty();
        };
        dialogs.start_program = [this](const QString& program, const QStringList& arguments,
                                       const ProgramFailure&) {
            started.push_back(QStringList{program} + arguments);
            return program != "missing-viewer";
        };
        dialogs.beep = [this] { ++beeps; };
    }

    void start(const std::string& file = "") {
        openWindow(file);
        QApplication::setActiveWindow(window.get()); // its shortcuts take the keys
        QApplication::processEvents();
    }
    std::string shopFile() {
        Model shop;
        ids = buildShopModel(shop);
        return saveShop(shop);
    }
    std::string title() const { return window->windowTitle().toStdString(); }
    Canvas* canvas() const { return inside(*window).canvas(); }
    EntityBox* box(std::int16_t id) const { return canvas()->findEntityBox(id); }
    QString lastText() const { return asked.empty() ? QString() : asked.back().text; }
    int rowCount(std::int16_t id) const {
        const EntityBox* b = box(id);
        return b && b->sectionCount() > 1 ? int(b->section(1).rows.size()) : 0;
    }
    bool enabled(int id) const {
        QAction* a = window->commandAction(id);
        return a && a->isEnabled();
    }
    // Presses and releases the left button inside an object, as a user picking it.
    void clickObject(std::int16_t id, QPoint at = QPoint(30, 8)) {
        click(canvas()->findObject(ObjectKind::Entity, id), at);
    }
    void makeEntities(int n) {
        for (int i = 0; i < n; ++i) {
            window->notify(WM_CANVAS_RCLICK, ObjectKind::None, 0, 40 + 250 * i, 300);
            inside(*window).backgroundMenu()->menu()->hide();
            window->command(CMD_NEW_ENTITY);
        }
    }

    ScriptedMessages messages;
    std::vector<MessageRequest>& asked = messages.asked;
    std::deque<MessageAnswer>& answers = messages.answers;
    std::deque<std::string> files;
    std::vector<FileDialogKind> kinds;
    std::vector<QStringList> started;
    int beeps = 0;
    ShopIds ids;
};

} // namespace zdm::test
