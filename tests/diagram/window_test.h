// The ground of every main window test: the program's settings in a file of the test's own
// folder, the shop model saved there, and the window opened on a model file.
#pragma once

#include "main_window_probe.h"
#include "zdm/diagram/main_window.h"
#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zdm::test {

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("ZORVUDM_CONFIG", (dir.path() + "/zorvudm.ini").toLocal8Bit());
    }
    void TearDown() override {
        window.reset();
        qunsetenv("ZORVUDM_CONFIG");
    }

    std::string path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    // Writes `shop` as shop.zer of the test's folder and gives its path.
    std::string saveShop(Model& shop) const {
        const std::string file = path("shop.zer");
        std::string reason;
        EXPECT_TRUE(saveModel(shop, file, &reason)) << reason;
        return file;
    }
    // The window on `file` ("" for a new model), shown.
    void openWindow(const std::string& file) {
        window = std::make_unique<MainWindow>(model, file, dialogs);
        window->show();
    }

    QTemporaryDir dir;
    Model model;
    WindowDialogs dialogs; // the program's own dialogs, unless a test replaces them
    std::unique_ptr<MainWindow> window;
};

} // namespace zdm::test
