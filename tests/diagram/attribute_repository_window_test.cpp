// The repository command of the main window with the program's own dialogs: the repository
// opens over the whole model, a change made in it reaches the diagram, and the model is
// modified afterwards.
#include "diagram_shop.h"
#include "open_dialog.h"

#include "main_window_probe.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/commands.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/main_window.h"
#include "zdm/dialogs/attribute_dialog.h"
#include "zdm/dialogs/attribute_repository_dialog.h"
#include "zdm/dialogs/grid_control.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/zer_file.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zdm::test {
namespace {

using test::press;
using test::whenOpen;

TEST(AttributeRepositoryWindow, EditInTheRepositoryReachesTheDiagram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("ZORVUDM_CONFIG", (dir.path() + "/zorvudm.ini").toLocal8Bit());
    Model shop;
    const test::ShopIds ids = test::buildShopModel(shop);
    const std::string file = (dir.path() + "/shop.zer").toStdString();
    std::string reason;
    ASSERT_TRUE(saveModel(shop, file, &reason)) << reason;

    Model model;
    WindowDialogs dialogs; // the program's own dialogs
    dialogs.ask = [](const MessageRequest&) { return MessageAnswer::Ok; };
    auto window = std::make_unique<MainWindow>(model, file, dialogs);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(dialogs.dialog.available(DialogId::AttributeRepository));

    int rows = 0;
    whenOpen<AttributeRepositoryDialog>([&rows](AttributeRepositoryDialog& repository) {
        rows = repository.grid()->rowCount();
        repository.grid()->select(0); // CUST_NO
        whenOpen<AttributeDialog>([](AttributeDialog& attribute) {
            dialogControl<QLineEdit>(&attribute, IDC_ATR_PHYSICAL)->setText("CUSTOMER_NO");
            press(attribute, 1);
        });
        press(repository, IDC_ATRREP_EDIT);
        press(repository, 2); // Cancel: the change stays, and the diagram is refreshed
    });
    window->command(CMD_ATTRIBUTE_REPOSITORY);
    EXPECT_EQ(rows, model.attributeCount());
    EntityBox* customer = inside(*window).canvas()->findEntityBox(ids.customer);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->section(1).rows.at(0).text, QStringLiteral("CUSTOMER_NO:  CHAR (10)"));
    EXPECT_TRUE(inside(*window).document().modified());
    window.reset();
    qunsetenv("ZORVUDM_CONFIG");
}

} // namespace
} // namespace zdm::test
