// The star schema dialog: its lists of dimensions and tables, the names it refuses and how,
// what Ok generates (the model `zdm multidim` writes for the same lists) and Cancel keeping
// the model as it was.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/dialog_opener.h"
#include "zdm/dialogs/multidim_dialog.h"
#include "zdm/profile.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;

// Control ids of DLG_MULTIDIM. The table list 243 shows the tables of the selected dimension
// alone; Ok and Cancel are used below by their plain ids 1 and 2.
enum : int {
    kDimensions = 240,
    kAddDimension = 241,
    kDeleteDimension = 242,
    kTables = 243,
    kAddTable = 244,
    kDeleteTable = 245,
    kDimensionName = 246,
    kTableName = 102,
};

// The message texts are compared whole, blank line included, so a change of wording in the dialog
// has to be made here too.
const QString kIncorrect = QStringLiteral(
    "Incorrect physical name of table\n\n- name can contain only characters A-Z, 0-9 and _");
const QString kDuplicate =
    QStringLiteral("Duplicate physical name of table\n\n- table with the same name exists.");
const QString kDuplicateDimension =
    QStringLiteral("Duplicate name of dimension\n\n- dimension with the same name exists.");

QListWidget* list(const QDialog& dialog, int id) {
    return dialogControl<QListWidget>(&dialog, id);
}
QLineEdit* edit(const QDialog& dialog, int id) {
    return dialogControl<QLineEdit>(&dialog, id);
}

QStringList rows(const QDialog& dialog, int id) {
    QStringList texts;
    for (int i = 0; i < list(dialog, id)->count(); ++i)
        texts << list(dialog, id)->item(i)->text();
    return texts;
}

// The row of the list that is selected, -1 for none.
int selectedRow(const QDialog& dialog, int id) {
    // Qt keeps the current item apart from the selection, so a row can be current without being
    // selected. Both are asked for, as just a selected row counts here.
    const QListWidgetItem* item = list(dialog, id)->currentItem();
    return item && item->isSelected() ? list(dialog, id)->currentRow() : -1;
}

// Clicks the row of the list as a user would.
void pick(const QDialog& dialog, int id, int row) {
    QListWidget* box = list(dialog, id);
    // The rectangle is in viewport coordinates and an item view takes its mouse events there, so
    // the click goes to the viewport and not to the list itself.
    const QRect place = box->visualItemRect(box->item(row));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, place.center());
}

// Replaces whatever the edit holds, such as a name refused before. A dimension that is accepted
// becomes the selected one, so tables added next belong to it.
void addDimension(QDialog& dialog, const QString& name) {
    edit(dialog, kDimensionName)->setText(name);
    click(dialog, kAddDimension);
}
// Adds to the dimension selected at the time. A refused name does not stop the loop; the next name
// overwrites it.
void addTables(QDialog& dialog, const QStringList& names) {
    for (const QString& name : names) {
        edit(dialog, kTableName)->setText(name);
        click(dialog, kAddTable);
    }
}
// Time (DAY, MONTH, YEAR), Shop (SHOP, REGION), as a user would enter them.
void enterTimeAndShop(QDialog& dialog) {
    // Leaves Shop selected, with SHOP and REGION in the table list.
    addDimension(dialog, QStringLiteral("Time"));
    addTables(dialog, {"DAY", "MONTH", "YEAR"});
    addDimension(dialog, QStringLiteral("Shop"));
    addTables(dialog, {"SHOP", "REGION"});
}

struct MultidimFixture : test::SmallDialogFixture {
    // Opens the dialog, lets drive act on it and returns its result. Drive has to end the dialog,
    // since this call waits for that.
    int run(const std::function<void(QDialog&)>& drive) {
        return test::runDriven(
            "DLG_MULTIDIM", [this] { return runMultidimDialog(env); }, drive);
    }
    // The model in the form of its file, so a single comparison shows whether anything that would
    // be saved has changed.
    std::string bytes() const { return modelFileBytes(model); }
};

TEST(MultidimDialog, ShowsItsTemplateWithEmptyListsAndTheFocusInTheDimensionEdit) {
    MultidimFixture f;
    const int result = f.run([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Multidim");
        // The expected size is worked out in dialog units from the dialog's own font, so the check
        // does not depend on the font's pixel size.
        const DialogUnits units = dialogUnits(dialog.font());
        EXPECT_EQ(dialog.size(), QSize(units.toPixelsX(260), units.toPixelsY(165)));
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        // Sorted because the order in which the labels were created is of no interest here.
        labels.sort();
        EXPECT_EQ(labels, (QStringList{"Dimension list", "Table list"}));
        const std::pair<int, const char*> buttons[] = {{kAddDimension, "Add dimension"},
                                                       {kDeleteDimension, "Delete dimension"},
                                                       {kAddTable, "Add table"},
                                                       {kDeleteTable, "Delete table"},
                                                       {1, "Ok"},
                                                       {2, "Cancel"}};
        for (const auto& [id, text] : buttons)
            EXPECT_EQ(dialogControl<QPushButton>(&dialog, id)->text(), text) << id;
        EXPECT_TRUE(dialogControl<QPushButton>(&dialog, 1)->isDefault());
        EXPECT_EQ(dialogControl<QPushButton>(&dialog, kAddTable)->geometry(),
                  units.toPixels(110, 125, 90, 14));
        for (int id : {kDimensionName, kTableName})
            EXPECT_EQ(edit(dialog, id)->maxLength(), 25) << id;
        EXPECT_TRUE(rows(dialog, kDimensions).isEmpty());
        EXPECT_TRUE(rows(dialog, kTables).isEmpty());
        EXPECT_EQ(dialog.focusWidget(), edit(dialog, kDimensionName));

        // From here on the lists are filled just for the picture, with Time picked again and a
        // name waiting in the table edit; Cancel then throws it away.
        enterTimeAndShop(dialog);
        pick(dialog, kDimensions, 0);
        edit(dialog, kTableName)->setText(QStringLiteral("WEEK"));
        test::grabToFile(dialog, "DLG_MULTIDIM");
        click(dialog, 2);
    });
    EXPECT_EQ(result, 0);
}

TEST(MultidimDialog, OkWritesTheModelZdmMultidimWritesForTheSameDimensions) {
    MultidimFixture f;
    // The program is run as a separate process with settings written here and named by
    // ZORVUDM_CONFIG, so its result does not hang on the settings of the machine.
    const QString ini = f.folder.filePath("zorvudm.ini");
    QFile settings(ini);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[ZORVUDM_ini]\r\nDefaultEngine=4\r\n");
    settings.close();
    const QString written = f.folder.filePath("zdm.zer");
    QProcess zdm;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZORVUDM_CONFIG", ini);
    zdm.setProcessEnvironment(environment);
    zdm.start(ZDM_PROGRAM, {"multidim", "-o", written, "--dimension", "Time=DAY,MONTH,YEAR",
                            "--dimension", "Shop=SHOP,REGION"});
    ASSERT_TRUE(zdm.waitForFinished(30000));
    ASSERT_EQ(zdm.exitCode(), 0) << zdm.readAllStandardError().toStdString();
    Model from_zdm;
    std::string reason;
    // The program's file is loaded for its two time stamps, which are lent to this side so that
    // the files can be compared byte for byte.
    ASSERT_TRUE(loadModel(from_zdm, written.toStdString(), LoadMode::Full, &reason)) << reason;

    // The window starts a new model from the settings before it opens the dialog; the dates
    // are the ones zdm wrote.
    setDateTextSource([&] { return from_zdm.stamp.created; });
    f.editor.useProfile(defaultServerReader());
    // Must come after the date source is set, so that the new model takes its creation date from
    // the program's file. The changes are drained next, leaving those of Ok to be checked alone.
    f.editor.clearModel();
    f.editor.takeChanges();
    const int result = f.run([&](QDialog& dialog) {
        enterTimeAndShop(dialog);
        click(dialog, 1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(f.requests.empty());
    const EditResult changes = f.editor.takeChanges();
    EXPECT_TRUE(changes.afterwards.has(AFTER_REBUILD));
    EXPECT_TRUE(changes.afterwards.has(AFTER_MODIFIED));

    const std::string saved = f.folder.filePath("dialog.zer").toStdString();
    // Saving stamps the modification date, so the source is switched from created to modified just
    // before it.
    setDateTextSource([&] { return from_zdm.stamp.modified; });
    EXPECT_TRUE(f.editor.saveModel(saved, &reason).done) << reason;
    // The source outlives this test but refers to from_zdm, a local variable, so it has to be
    // dropped before the test returns.
    setDateTextSource({});
    QFile ours(QString::fromStdString(saved)), theirs(written);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(ours.readAll(), theirs.readAll());
    // The fact table, three tables of Time and two of Shop: 1 + 3 + 2 = 6.
    EXPECT_EQ(f.model.entityCount(), 6);
}

TEST(MultidimDialog, OkWithoutDimensionsGivesOnlyTheFactTableWithItsValue) {
    MultidimFixture f;
    EXPECT_EQ(f.run([&](QDialog& dialog) { click(dialog, 1); }), 1);
    ASSERT_EQ(f.model.entityCount(), 1);
    // The fact table is generated first, so it stands at 0 in the tests that look at positions.
    const Entity* fact = f.model.entityAt(0);
    EXPECT_EQ(fact->physical_name, "FACT");
    ASSERT_EQ(fact->attribute_count(), 1);
    EXPECT_EQ(std::string(fact->attributeAt(0)->physicalName()), "VALUE");
}

TEST(MultidimDialog, ADimensionWithoutTablesKeepsTheNextDimensionsPlace) {
    MultidimFixture f;
    f.run([&](QDialog& dialog) {
        addDimension(dialog, QStringLiteral("Empty"));
        addDimension(dialog, QStringLiteral("Shop"));
        addTables(dialog, {"SHOP"});
        click(dialog, 1);
    });
    ASSERT_EQ(f.model.entityCount(), 2);
    EXPECT_EQ(f.model.entityAt(1)->physical_name, "SHOP");
    EXPECT_EQ(f.model.entityAt(1)->x, 10);
    // Shop is the second dimension, number 1 counting from 0, and SHOP is its table 0. Empty
    // yields no table but still uses up number 0, hence R_1_0 and not R_0_0.
    EXPECT_EQ(f.model.relationshipAt(0)->name, "R_1_0");
}

TEST(MultidimDialog, CancelAndEscapeLeaveTheModelAsItWas) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        MultidimFixture f;
        f.addEntity("Client", "CLIENT");
        // The table was added by the test, so its change is drained; otherwise the check after the
        // dialog would report it.
        f.editor.takeChanges();
        const std::string before = f.bytes();
        const int result = f.run([&](QDialog& dialog) {
            enterTimeAndShop(dialog);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                click(dialog, 2);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(f.bytes(), before);
        EXPECT_FALSE(f.editor.takeChanges().done);
    }
}

// A refused table name: the message with the error icon, the name left in the edit to mend,
// nothing added to any list.
TEST(MultidimDialog, RefusedTableNamesSayWhyAndAddNothing) {
    struct Case {
        const char* name;
        QString table;
        const QString* message;
    };
    // The duplicates look past the selected dimension and past letter case: "day" clashes with DAY
    // under Time while Shop is selected. "Fact" clashes with no listed table but with the FACT
    // table that Ok generates.
    const Case cases[] = {
        {"DigitFirst", "1DAY", &kIncorrect},
        {"Empty", "", &kIncorrect},
        {"Blank", "MY DAY", &kIncorrect},
        {"Accented", QString::fromUtf8("DEŇ"), &kIncorrect},
        {"OtherDimensionOtherCase", "day", &kDuplicate},
        {"SameDimension", "Shop", &kDuplicate},
        {"FactTablesName", "Fact", &kDuplicate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultidimFixture f;
        f.run([&](QDialog& dialog) {
            addDimension(dialog, QStringLiteral("Time"));
            addTables(dialog, {"DAY"});
            addDimension(dialog, QStringLiteral("Shop"));
            addTables(dialog, {"SHOP"});
            // The two names before this one are good, so the single message checked below must
            // come from the name under test.
            addTables(dialog, {c.table});
            EXPECT_EQ(rows(dialog, kTables), QStringList{"SHOP"});
            EXPECT_EQ(edit(dialog, kTableName)->text(), c.table);
            EXPECT_EQ(dialog.focusWidget(), edit(dialog, kTableName));
            // Cancel ends the dialog whatever is left in the edits, so the refused name does not
            // hold it open.
            click(dialog, 2);
        });
        ASSERT_EQ(f.requests.size(), 1u);
        EXPECT_EQ(f.requests[0].text, *c.message);
        EXPECT_EQ(f.requests[0].icon, MessageIcon::Error);
        EXPECT_EQ(f.requests[0].caption, "Zorvu Data Modeller");
    }
}

TEST(MultidimDialog, ADimensionNameListedInAnyLetterCaseIsRefused) {
    MultidimFixture f;
    f.run([&](QDialog& dialog) {
        addDimension(dialog, QStringLiteral("Time"));
        addDimension(dialog, QStringLiteral("TIME"));
        EXPECT_EQ(rows(dialog, kDimensions), QStringList{"Time"});
        EXPECT_EQ(edit(dialog, kDimensionName)->text(), "TIME");
        // Dimension names may have blanks and accented letters, which table names may not; only a
        // repeated name is refused with a message.
        addDimension(dialog, QString::fromUtf8("Čas a místo"));
        EXPECT_EQ(rows(dialog, kDimensions),
                  (QStringList{"Time", QString::fromUtf8("Čas a místo")}));
        click(dialog, 2);
    });
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].text, kDuplicateDimension);
    EXPECT_EQ(f.requests[0].icon, MessageIcon::Error);
}

// What the dialog refuses without a word: an empty dimension name, a ninth dimension, a
// ninth table, a table without a selected dimension.
TEST(MultidimDialog, SilentRefusalsChangeNoList) {
    MultidimFixture f;
    f.run([&](QDialog& dialog) {
        // No dimension exists yet, so the table has nowhere to go, and no message is given.
        addTables(dialog, {"ORPHAN"});
        EXPECT_TRUE(rows(dialog, kTables).isEmpty());
        addDimension(dialog, "");
        // A name of blanks counts as empty here, whereas a blank table name is refused with a
        // message.
        addDimension(dialog, "   ");
        EXPECT_TRUE(rows(dialog, kDimensions).isEmpty());
        // D1 to D8 fill the list and D9 is turned away; like other refused names it stays in the
        // edit.
        for (int d = 1; d <= 9; ++d)
            addDimension(dialog, QStringLiteral("D%1").arg(d));
        EXPECT_EQ(rows(dialog, kDimensions).size(), 8);
        EXPECT_EQ(rows(dialog, kDimensions).last(), "D8");
        EXPECT_EQ(edit(dialog, kDimensionName)->text(), "D9");
        // D8 is the selected dimension, so T1 to T8 go to it and T9 is turned away. The limit of
        // eight holds for the tables of one dimension.
        for (int t = 1; t <= 9; ++t)
            addTables(dialog, {QStringLiteral("T%1").arg(t)});
        EXPECT_EQ(rows(dialog, kTables).size(), 8);
        EXPECT_EQ(rows(dialog, kTables).last(), "T8");
        click(dialog, 1);
    });
    EXPECT_TRUE(f.requests.empty());
    // The fact table and the eight tables of D8; the seven dimensions without tables add nothing.
    // The fact table has id 10001, so T1 follows with 10002.
    EXPECT_EQ(f.model.entityCount(), 1 + 8);
    EXPECT_EQ(f.model.findEntity(10002)->physical_name, "T1");
}

TEST(MultidimDialog, TheTableListFollowsTheSelectedDimension) {
    MultidimFixture f;
    f.run([&](QDialog& dialog) {
        enterTimeAndShop(dialog);
        EXPECT_EQ(selectedRow(dialog, kDimensions), 1);
        EXPECT_EQ(rows(dialog, kTables), (QStringList{"SHOP", "REGION"}));
        // Text is left in both edits on purpose, to show that selecting another dimension clears
        // them.
        edit(dialog, kDimensionName)->setText(QStringLiteral("half typed"));
        edit(dialog, kTableName)->setText(QStringLiteral("WEEK"));
        pick(dialog, kDimensions, 0);
        EXPECT_EQ(rows(dialog, kTables), (QStringList{"DAY", "MONTH", "YEAR"}));
        EXPECT_EQ(edit(dialog, kDimensionName)->text(), "");
        EXPECT_EQ(edit(dialog, kTableName)->text(), "");
        EXPECT_EQ(dialog.focusWidget(), edit(dialog, kTableName));
        addTables(dialog, {"WEEK"});
        EXPECT_EQ(rows(dialog, kTables), (QStringList{"DAY", "MONTH", "YEAR", "WEEK"}));
        click(dialog, 1);
    });
    // Ids follow the order of dimensions, then of tables: 10001 is FACT, 10002 DAY, 10003 MONTH,
    // 10004 YEAR and 10005 WEEK. WEEK was entered after Shop's tables but still comes before them.
    EXPECT_EQ(f.model.findEntity(10001 + 4)->physical_name, "WEEK");
    // Tables of a dimension stand 120 apart from 200 downwards, and WEEK is number 3 counting from
    // 0, so 200 + 3 * 120 = 560.
    EXPECT_EQ(f.model.findEntity(10001 + 4)->y, 200 + 3 * 120);
}

TEST(MultidimDialog, DeletingADimensionSelectsTheOneInItsPlaceOrTheNewLast) {
    MultidimFixture f;
    f.run([&](QDialog& dialog) {
        click(dialog, kDeleteDimension); // nothing to delete
        enterTimeAndShop(dialog);
        addDimension(dialog, QStringLiteral("Client"));
        addTables(dialog, {"CLIENT"});
        // The last one: the new last is selected and shows its tables.
        click(dialog, kDeleteDimension);
        EXPECT_EQ(rows(dialog, kDimensions), (QStringList{"Time", "Shop"}));
        EXPECT_EQ(selectedRow(dialog, kDimensions), 1);
        EXPECT_EQ(rows(dialog, kTables), (QStringList{"SHOP", "REGION"}));
        EXPECT_EQ(dialog.focusWidget(), edit(dialog, kDimensionName));
        // The first one: the one now in its place.
        pick(dialog, kDimensions, 0);
        click(dialog, kDeleteDimension);
        EXPECT_EQ(rows(dialog, kDimensions), QStringList{"Shop"});
        EXPECT_EQ(selectedRow(dialog, kDimensions), 0);
        EXPECT_EQ(rows(dialog, kTables), (QStringList{"SHOP", "REGION"}));
        // Its tables went with it: their names are free again.
        addTables(dialog, {"DAY"});
        click(dialog, kDeleteDimension);
        EXPECT_TRUE(rows(dialog, kDimensions).isEmpty());
        EXPECT_TRUE(rows(dialog, kTables).isEmpty());
        click(dialog, 1);
    });
    EXPECT_TRUE(f.requests.empty());
    // With the last dimension gone Ok still generates the fact table.
    EXPECT_EQ(f.model.entityCount(), 1);
}

TEST(MultidimDialog, DeletingATableSelectsTheOneInItsPlaceOrTheNewLast) {
    MultidimFixture f;
    f.run([&](QDialog& dialog) {
        addDimension(dialog, QStringLiteral("Time"));
        addTables(dialog, {"DAY", "MONTH", "YEAR"});
        // Adding a table does not select it, unlike adding a dimension, so there is nothing to
        // delete yet.
        click(dialog, kDeleteTable); // no table selected
        EXPECT_EQ(rows(dialog, kTables).size(), 3);
        pick(dialog, kTables, 0);
        click(dialog, kDeleteTable);
        EXPECT_EQ(rows(dialog, kTables), (QStringList{"MONTH", "YEAR"}));
        EXPECT_EQ(selectedRow(dialog, kTables), 0);
        // YEAR is the last row, so after its deletion row 1 no longer exists and the selection
        // falls back to MONTH at row 0.
        pick(dialog, kTables, 1);
        click(dialog, kDeleteTable);
        EXPECT_EQ(rows(dialog, kTables), QStringList{"MONTH"});
        EXPECT_EQ(selectedRow(dialog, kTables), 0);
        EXPECT_EQ(dialog.focusWidget(), edit(dialog, kTableName));
        addTables(dialog, {"day"}); // free again
        click(dialog, 1);
    });
    EXPECT_TRUE(f.requests.empty());
    ASSERT_EQ(f.model.entityCount(), 3);
    EXPECT_EQ(f.model.entityAt(1)->physical_name, "MONTH");
    EXPECT_EQ(f.model.entityAt(2)->physical_name, "day");
}

TEST(MultidimDialog, EnterInANameEditAddsTheNameAndElsewherePressesOk) {
    MultidimFixture f;
    const int result = f.run([&](QDialog& dialog) {
        // Key events are sent here instead of clicks, because the test is about what Enter does
        // depending on where the focus is. Both Return and the keypad's Enter are tried.
        edit(dialog, kDimensionName)->setFocus();
        QTest::keyClicks(edit(dialog, kDimensionName), QStringLiteral("Time"));
        QTest::keyClick(edit(dialog, kDimensionName), Qt::Key_Return);
        EXPECT_EQ(rows(dialog, kDimensions), QStringList{"Time"});
        edit(dialog, kTableName)->setFocus();
        QTest::keyClicks(edit(dialog, kTableName), QStringLiteral("DAY"));
        QTest::keyClick(edit(dialog, kTableName), Qt::Key_Enter);
        EXPECT_EQ(rows(dialog, kTables), QStringList{"DAY"});
        // Had Enter also reached the default button, the dialog would have closed by now.
        EXPECT_TRUE(dialog.isVisible());
        list(dialog, kTables)->setFocus();
        // Outside the name edits Enter presses the default button, so no click on Ok is needed to
        // end the dialog.
        QTest::keyClick(list(dialog, kTables), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.model.entityCount(), 2);
}

TEST(MultidimDialog, AModelWithoutRoomForTheStarIsLeftAsItWasAndTheDialogStays) {
    MultidimFixture f;
    // Leaves two free places, while the star needs six. Part of it would fit, so the unchanged
    // bytes below show that the room is checked for the whole star and no partial one stays
    // behind.
    while (f.model.entityCount() < MAX_ENTITIES - 2)
        f.editor.createEntity(0, 0);
    f.editor.takeChanges();
    const std::string before = f.bytes();
    const int result = f.run([&](QDialog& dialog) {
        enterTimeAndShop(dialog);
        click(dialog, 1);
        // The entries are kept for another try after this refusal, so the test has to end the
        // dialog with Cancel.
        EXPECT_TRUE(dialog.isVisible());
        click(dialog, 2);
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].text, "Maximum number of tables has been exceeded");
    EXPECT_EQ(f.bytes(), before);
}

TEST(MultidimDialog, EveryOpeningStartsWithEmptyListsAndTheOpenerRunsIt) {
    MultidimFixture f;
    // A first run fills the lists and is cancelled, so that leftovers, if there were some, would
    // show in the second run below.
    f.run([&](QDialog& dialog) {
        enterTimeAndShop(dialog);
        click(dialog, 2);
    });
    const DialogOpener opener = programDialogs();
    EXPECT_TRUE(opener.available(DialogId::Multidim));
    // An id is put in the context beforehand so that the last check can tell whether the dialog
    // has touched it.
    f.env.context.entity_id = 10001;
    const int result = test::runDriven(
        "DLG_MULTIDIM", [&] { return opener.open(DialogId::Multidim, f.env); },
        [&](QDialog& dialog) {
            EXPECT_TRUE(rows(dialog, kDimensions).isEmpty());
            EXPECT_TRUE(rows(dialog, kTables).isEmpty());
            click(dialog, 2);
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(f.env.context.entity_id, 10001) << "the records it was handed stay as they were";
}

} // namespace
} // namespace zdm::test
