// The small dialogs opened by the main window as a user opens them: the stamp by a double
// click, the table browser deleting through the window's question and scrolling its
// diagram, the viewers in use at once.
#include "diagram_shop.h"
#include "main_window_probe.h"
#include "open_dialog.h"
#include "qt_app_support.h"
#include "window_test.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/main_window.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/profile.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/zer_file.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zdm::test {
namespace {

using test::press;
using test::whenOpen;

class SmallDialogsWindow : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        dialogs.ask = [this](const MessageRequest& request) {
            asked.push_back(request);
            return answer;
        };
        Model shop;
        ids = test::buildShopModel(shop);
        // One table far from the others, where only scrolling shows it.
        shop.setPosition(shop.findEntity(ids.item), 1800, 1500);
        openWindow(saveShop(shop));
        QApplication::processEvents();
    }
    Canvas* canvas() const { return inside(*window).canvas(); }

    struct BrowsedTable {
        std::int16_t entity = 0; // of the line selected
        QString nested;          // the dialog the button opened
        QString line_after;      // the line when that dialog has ended
    };
    // In the table browser: selects the second line and presses the button; `act` answers the
    // dialog it opens (which is ended if `act` leaves it open).
    BrowsedTable openFromBrowser(int button, const std::function<void(QDialog&)>& act) {
        // Both lambdas hold this and `act` by reference. That works because they run inside
        // command() below, before this function returns.
        BrowsedTable seen;
        whenOpen<QDialog>([&](QDialog& dialog) {
            auto* list = dialogControl<QListWidget>(&dialog, 4);
            list->setCurrentRow(1);
            // Each line of the list carries its entity's id as user data, so nothing has to be
            // read out of the text.
            seen.entity = std::int16_t(list->currentItem()->data(Qt::UserRole).toInt());
            // The second timer is armed before the press, because press() does not return until
            // the nested dialog has ended.
            whenOpen<QDialog>([&](QDialog& nested) {
                seen.nested = nested.objectName();
                // An empty function must not be called, as std::function would throw. The nested
                // dialog is then simply rejected by whenOpen().
                if (act) act(nested);
            });
            press(dialog, button);
            EXPECT_TRUE(dialog.isVisible()); // back in the browser
            seen.line_after = list->currentItem()->text();
            // Ends the browser with its own button; whenOpen() finds it closed and has nothing to
            // reject.
            press(dialog, 3);
        });
        window->command(CMD_BROWSE_TABLES);
        return seen;
    }

    std::vector<MessageRequest> asked;
    MessageAnswer answer = MessageAnswer::Yes;
    test::ShopIds ids;
};

TEST_F(SmallDialogsWindow, DoubleClickOnTheStampEditsItAndTheBoxShowsTheChange) {
    whenOpen<QDialog>([this](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "DLG_RAZITKO");
        // Where its template puts it, from the window's corner.
        const DialogUnits units = dialogUnits(dialog.font());
        EXPECT_EQ(dialog.pos(),
                  window->mapToGlobal(QPoint(units.toPixelsX(20), units.toPixelsY(10))));
        dialogControl<QLineEdit>(&dialog, 180)->setText(QStringLiteral("Web shop"));
        press(dialog, 1);
    });
    window->notify(WM_OBJ_DBLCLK, ObjectKind::Stamp, STAMP_ID, 5, 5);
    EXPECT_EQ(model.stamp.project, "Web shop");
    const auto* stamp =
        dynamic_cast<const StampBox*>(canvas()->findObject(ObjectKind::Stamp, STAMP_ID));
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->row(0).cells[1].text, "Web shop");
    EXPECT_TRUE(inside(*window).document().modified());
}

TEST_F(SmallDialogsWindow, BrowseTablesDeletesThroughTheWindowAndScrollsItsDiagram) {
    const Entity* product = model.findEntity(ids.product);
    const QString question = QStringLiteral("Do you really want to delete entity:\n") +
                             QString::fromStdString(product->logical_name) + " (" +
                             QString::fromStdString(product->physical_name) + ") ?";
    whenOpen<QDialog>([&](QDialog& dialog) {
        auto* list = dialogControl<QListWidget>(&dialog, 4);
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == ids.product)
                list->setCurrentRow(row);
        answer = MessageAnswer::No;
        press(dialog, 281);
        EXPECT_NE(canvas()->findEntityBox(ids.product), nullptr);
        answer = MessageAnswer::Yes;
        press(dialog, 281);
        EXPECT_EQ(canvas()->findEntityBox(ids.product), nullptr); // gone at once
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == ids.item) list->setCurrentRow(row);
        press(dialog, 282);
    });
    const int before_x = canvas()->scrollX(), before_y = canvas()->scrollY();
    window->command(CMD_BROWSE_TABLES);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, question);
    EXPECT_EQ(asked[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(model.findEntity(ids.product), nullptr);
    EXPECT_TRUE(canvas()->scrollX() != before_x || canvas()->scrollY() != before_y);
    EXPECT_TRUE(inside(*window).document().modified());
    // The model keeps the order the browser showed.
    for (int i = 1; i < model.entityCount(); ++i)
        EXPECT_LT(compareIgnoreCase(model.entityAt(i - 1)->physical_name,
                                    model.entityAt(i)->physical_name),
                  0);
}

TEST_F(SmallDialogsWindow, BrowseTablesOpensTheIndexesOfTheSelectedTable) {
    const BrowsedTable seen = openFromBrowser(283, {});
    EXPECT_EQ(seen.nested, "DLG_INDEXY");
    // The second line of the browser is entity 1 of the model, counted from 0, so the list and the
    // model are in the same order after the browser has closed.
    EXPECT_EQ(model.entityAt(1)->id, seen.entity);
}

TEST_F(SmallDialogsWindow, BrowseTablesEditsTheSelectedTableInTheEntityDialog) {
    const BrowsedTable seen = openFromBrowser(280, [](QDialog& entity) {
        dialogControl<QLineEdit>(&entity, 102)->setText(QStringLiteral("RENAMED"));
        press(entity, 3);
    });
    EXPECT_EQ(seen.nested, "DLG_ENTITA");
    // Looked up by id, because a new name may give the table another place in the order.
    EXPECT_EQ(model.findEntity(seen.entity)->physical_name, "RENAMED");
    EXPECT_TRUE(seen.line_after.contains(QStringLiteral("RENAMED"))) << "the line shows it";
}

TEST_F(SmallDialogsWindow, OtherOptionsPutTheViewersInUseAtOnce) {
    whenOpen<QDialog>([](QDialog& dialog) {
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 300)->text(), "xdg-open");
        dialogControl<QLineEdit>(&dialog, 300)->setText(QStringLiteral("less -R"));
        dialogControl<QLineEdit>(&dialog, 301)->setText(QStringLiteral("firefox "));
        press(dialog, 1);
    });
    window->command(CMD_OTHER_OPTIONS);
    EXPECT_EQ(inside(*window).state().viewer_sql, "less -R");
    EXPECT_EQ(inside(*window).state().viewer_htm, "firefox");
    EXPECT_EQ(ProfileSettings().getString("ZORVUDM_ini", "ViewerHTM", ""), "firefox");
}

// The index list, a new index and the relationship detail open where their templates put
// them, in dialog units from their owner's corner.
TEST_F(SmallDialogsWindow, IndexAndRelationshipDialogsOpenWhereTheirTemplatesPutThem) {
    const auto expectPlace = [](const QDialog& dialog, int x, int y) {
        const DialogUnits units = dialogUnits(dialog.font());
        ASSERT_NE(dialog.parentWidget(), nullptr);
        EXPECT_EQ(dialog.pos(), dialog.parentWidget()->mapToGlobal(
                                    QPoint(units.toPixelsX(x), units.toPixelsY(y))))
            << dialog.objectName().toStdString();
    };
    QStringList seen;
    whenOpen<QDialog>([&](QDialog& list) {
        seen << list.objectName();
        expectPlace(list, 20, 10);
        whenOpen<QDialog>([&](QDialog& index) {
            seen << index.objectName();
            expectPlace(index, 20, 10);
        });
        press(list, 162); // "&New index"
    });
    inside(*window).state().selected_object_id = ids.orders;
    window->command(CMD_INDEXES_ON_TABLE);
    whenOpen<QDialog>([&](QDialog& detail) {
        seen << detail.objectName();
        expectPlace(detail, 20, 15);
    });
    window->notify(WM_OBJ_DBLCLK, ObjectKind::Line, ids.customer_orders, 5, 5);
    EXPECT_EQ(seen, (QStringList{"DLG_INDEXY", "DLG_NEWINDEX", "DLG_DETAILVAZBY"}));
}

// A dialog closed without a change, by its Cancel or Close button or by Escape, leaves the model as
// its file has it: no "*" in the title and no "Save changes?" on closing the window.
TEST_F(SmallDialogsWindow, ADialogClosedWithoutAChangeLeavesTheModelClean) {
    struct Case {
        const char* name;
        int command;
        bool escape; // else its "Cancel" (or "Close") button
    };
    const Case cases[] = {
        {"stamp, Cancel", CMD_EDIT_STAMP, false},
        {"stamp, Escape", CMD_EDIT_STAMP, true},
        {"database server, Cancel", CMD_CHOOSE_DB_SERVER, false},
        {"add-in texts, Escape", CMD_ADD_IN_TEXT, true},
        {"entity, Close", CMD_EDIT_ENTITY, false},
        {"repository, Escape", CMD_ATTRIBUTE_REPOSITORY, true},
        {"statistics, Escape", CMD_MODEL_STATISTICS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(inside(*window).document().modified());
        inside(*window).state().selected_object_id = ids.customer;
        bool shown = false;
        whenOpen<QDialog>([&](QDialog& dialog) {
            shown = true;
            if (c.escape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return;
            }
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (QStringList{"Cancel", "Close"}.contains(button->text().remove('&')))
                    return button->click();
            ADD_FAILURE() << "no Cancel or Close button";
        });
        window->command(c.command);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(inside(*window).document().modified());
        EXPECT_EQ(window->windowTitle().indexOf("*"), -1);
    }
    asked.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(asked.empty()) << "nothing to save";
}

} // namespace
} // namespace zdm::test
