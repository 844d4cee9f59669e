// What the boxes show in each view mode and level, the stamp rows, and the diagram built,
// refreshed, cleared and edited through the canvas.
#include "diagram_shop.h"
#include "qt_app_support.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/diagram/views.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/model_editor.h"
#include "zdm/model.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::buildShopModel;
using test::ShopIds;

// ---- box contents ------------------------------------------------------------------------

TEST(EntityBoxContent, ViewModesAndLevels) {
    Model model;
    const ShopIds ids = buildShopModel(model);
    // Content is computed straight from the entities, so this test needs no canvas or view.
    const Entity& customer = *model.findEntity(ids.customer);
    const Entity& item = *model.findEntity(ids.item);

    // One entity seen in one view mode and level, with everything its box should then hold.
    struct Case {
        const char* name;
        const Entity* entity;
        ViewMode view;
        DetailLevel level;
        QString title;
        std::vector<QString> rows; // empty with has_rows false: no row section
        bool has_rows;
        QString paragraph; // empty: no paragraph
    };
    const Case cases[] = {
        {"physical, attribute level",
         &customer,
         ViewMode::Physical,
         DetailLevel::Attribute,
         "CUSTOMER",
         {"CUST_NO:  CHAR (10)", "NAME:  VARCHAR (40)", "CITY:  VARCHAR (30)"},
         true,
         ""},
        {"logical, attribute level",
         &customer,
         ViewMode::Logical,
         DetailLevel::Attribute,
         "Customer",
         {"Customer number", "Customer name", "City"},
         true,
         ""},
        {"physical, entity level",
         &customer,
         ViewMode::Physical,
         DetailLevel::Entity,
         "CUSTOMER",
         {},
         false,
         ""},
        {"logical, definition level",
         &customer,
         ViewMode::Logical,
         DetailLevel::Definition,
         "Customer",
         {},
         false,
         "People who buy."},
        {"no description",
         &item,
         ViewMode::Physical,
         DetailLevel::Definition,
         "ORDER_ITEM",
         {},
         false,
         ">> no description <<"},
        {"migrated keys lead the child",
         &item,
         ViewMode::Physical,
         DetailLevel::Attribute,
         "ORDER_ITEM",
         {"ITEM_NO:  INTEGER", "ORDER_NO:  INTEGER", "QTY:  INTEGER", "PROD_NO:  INTEGER"},
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EntityBoxContent content = entityBoxContent(*c.entity, c.view, c.level);
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.has_rows, c.has_rows);
        // Only the texts are gathered here, so that a mismatch prints the whole list; icons and
        // colours have tests of their own.
        std::vector<QString> rows;
        for (const BoxRowContent& row : content.rows)
            rows.push_back(row.text);
        EXPECT_EQ(rows, c.rows);
        // An empty expected paragraph means there should be none. The "no description" text counts
        // as a paragraph, so an entity without a description still has one at definition level.
        EXPECT_EQ(content.has_paragraph, !c.paragraph.isEmpty());
        EXPECT_EQ(content.paragraph, c.paragraph);
    }
}

TEST(EntityBoxContent, IconsAndForeignKeyRows) {
    Model model;
    const ShopIds ids = buildShopModel(model);
    Entity* entity = model.findEntity(ids.item);
    // Positions count from 0, so 3 is the fourth row, after ITEM_NO, ORDER_NO and QTY. With FK as
    // its one flag the row is neither key nor not null, which gives the None icon below.
    model.setEntityAttributeFlagsAt(entity, 3, FK); // PROD_NO: foreign key, NULLs allowed
    const EntityBoxContent item =
        entityBoxContent(*entity, ViewMode::Physical, DetailLevel::Attribute);
    struct Row {
        RowIcon icon;
        bool foreign_key;
    };
    // ITEM_NO key, ORDER_NO migrated as key (PK, FK), QTY not null, PROD_NO migrated (FK).
    const Row expected[] = {{RowIcon::Key, false},
                            {RowIcon::Key, true},
                            {RowIcon::NotNull, false},
                            {RowIcon::None, true}};
    // Stops the test on a different row count, because the loop indexes `expected` by the rows'
    // own positions.
    ASSERT_EQ(item.rows.size(), std::size(expected));
    for (size_t i = 0; i < item.rows.size(); ++i) {
        SCOPED_TRACE(item.rows[i].text.toStdString());
        EXPECT_EQ(item.rows[i].icon, expected[i].icon);
        EXPECT_EQ(item.rows[i].foreign_key, expected[i].foreign_key);
    }
}

TEST(EntityBoxContent, TextsFromCodePage1250) {
    Model model;
    // "Žluťoučký" in code page 1250.
    Entity* entity = model.createEntity(10001, "\x8Elu\x9Do\x75\xE8k\xFD", "ZLUTY", 0, 0, "");
    // The logical view takes its title from the logical name, the one with the accented bytes, and
    // the entity level leaves nothing but that title to compare.
    const EntityBoxContent content =
        entityBoxContent(*entity, ViewMode::Logical, DetailLevel::Entity);
    EXPECT_EQ(content.title, QString::fromUtf8("Žluťoučký"));
}

TEST(StampRows, SevenRowsInOrder) {
    Model model;
    buildShopModel(model);
    // Set after the shop is built, and shown in the third row by name, not by number.
    model.stamp.db_server = DB_ORACLE;
    const auto rows = stampRows(model);
    std::vector<QString> labels, values;
    // Splitting the pairs keeps both lists in step: values[2] belongs to labels[2], "DB SERVER:".
    for (const auto& [label, value] : rows) {
        labels.push_back(label);
        values.push_back(value);
    }
    // Compared as a whole list, so a missing, extra or moved row fails here before the fixed
    // indexes below mislead anyone.
    EXPECT_EQ(labels, (std::vector<QString>{"PROJECT:", "VERSION:", "DB SERVER:", "AUTHOR:",
                                            "COMPANY:", "CREATED:", "MODIFIED:"}));
    EXPECT_EQ(values[0], "Shop");
    EXPECT_EQ(values[1], "1.0");
    EXPECT_EQ(values[2], "Oracle");
    EXPECT_EQ(values[3], "Ann Author");
    EXPECT_EQ(values[4], "Shop Ltd");
}

TEST(ColourSchemes, TrueAndBasic) {
    EXPECT_EQ(colours::toQColor(colours::colourScheme(true).canvas_background),
              QColor(200, 224, 240));
    EXPECT_EQ(colours::toQColor(colours::colourScheme(false).canvas_background),
              QColor(255, 255, 255));
    EXPECT_EQ(colours::toQColor(colours::colourScheme(true).box_fill), QColor(255, 228, 224));
    EXPECT_EQ(colours::toQColor(colours::colourScheme(false).box_fill), QColor(192, 192, 192));
}

TEST(Fonts, InitialFonts) {
    DiagramFonts fonts;
    // An unusual colour set before the call, so that any write to it by initFonts would show.
    fonts.title_colour = QColor(1, 2, 3);
    initFonts(fonts);
    EXPECT_EQ(fonts.attribute_font.family(), "MS Sans Serif");
    EXPECT_EQ(fonts.attribute_font.pixelSize(), 11);
    EXPECT_EQ(fonts.attribute_font.weight(), QFont::Normal);
    EXPECT_EQ(fonts.title_font.weight(), QFont::Bold);
    EXPECT_EQ(fonts.title_font.pixelSize(), 11);
    EXPECT_EQ(fonts.title_colour, QColor(1, 2, 3)) << "the title colour is not touched";
}

// ---- the diagram on a canvas ---------------------------------------------------------------

class DiagramViewTest : public testing::Test {
protected:
    // The fonts are filled before the view that takes them is built, and the model starts empty: a
    // test adds its entities first and then calls refreshDiagram to see them.
    void SetUp() override {
        initFonts(fonts);
        canvas = std::make_unique<Canvas>(nullptr, &recorder, 0, 0, 742, 496, 4000, 4000,
                                          QColor(200, 224, 240));
        // With 742 by 496 visible out of 4000 by 4000 there is room to scroll, which the clearing
        // test relies on.
        canvas->resize(742, 496);
        view = std::make_unique<DiagramView>(editor, *canvas, state, fonts);
        view->on_modified = [this] { ++modified; };
        // Stands in for the message box, so no test blocks on one. `answer` is read at the moment
        // of the call, so a test may change it between two questions.
        view->ask = [this](const MessageRequest& request) {
            asked.push_back(request.text);
            return answer;
        };
    }
    // The view was built on the canvas, so it goes first.
    void TearDown() override {
        view.reset();
        canvas.reset();
    }

    // Each comparison adds 1 when it holds and 0 otherwise.
    int countKind(ObjectKind kind) const {
        int n = 0;
        for (const DiagramObject* object : canvas->objects())
            n += object->kind() == kind;
        return n;
    }
    // Row texts of all the box's sections in order. A missing box also gives an empty list, so an
    // empty result alone does not prove that the box exists.
    std::vector<QString> rowTexts(std::int16_t id) const {
        std::vector<QString> texts;
        const EntityBox* box = canvas->findEntityBox(id);
        for (int s = 0; box && s < box->sectionCount(); ++s)
            for (const BoxRow& row : box->section(s).rows)
                texts.push_back(row.text);
        return texts;
    }

    Model model;
    // Initialised from `model`, which therefore has to be declared above it. The recorder likewise
    // stands before the canvas that reports to it, and so outlives it.
    ModelEditor editor{model};
    ViewSettings state;
    DiagramFonts fonts;
    test::Recorder recorder;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<DiagramView> view;
    // Counts the view's change notices, which lets a test tell a refused action (0) from a
    // completed one (1).
    int modified = 0;
    std::vector<QString> asked;
    MessageAnswer answer = MessageAnswer::Yes;
};

TEST_F(DiagramViewTest, EmptyModelShowsOnlyTheStamp) {
    view->refreshDiagram(false, state.detail_level);
    // Fatal, because the lines below depend on the stamp being the single object there.
    ASSERT_EQ(canvas->objectCount(), 1);
    // The cast gives null both for a missing object and for one of another class, so one check
    // covers the two.
    const auto* stamp =
        dynamic_cast<const StampBox*>(canvas->findObject(ObjectKind::Stamp, STAMP_ID));
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->rowCount(), 7);
    EXPECT_EQ(stamp->row(0).cells[0].text, "PROJECT:");
    EXPECT_EQ(stamp->row(6).cells[0].text, "MODIFIED:");
    // The text for the server of a freshly made model, since nothing here sets one.
    EXPECT_EQ(stamp->row(2).cells[1].text, "SPECIAL - all data types");
    EXPECT_EQ(stamp->canvasX(), 10);
    EXPECT_EQ(stamp->canvasY(), 10);
}

TEST_F(DiagramViewTest, CreateBuildsBoxesLinesAndStamp) {
    const ShopIds ids = buildShopModel(model);
    // No level is passed, so the boxes are built at the level held in the settings; the loop at
    // the end confirms that it is Attribute.
    view->refreshDiagram(false);
    // Four entities, three lines and one stamp make the 8 objects that later tests count.
    EXPECT_EQ(countKind(ObjectKind::Entity), 4);
    EXPECT_EQ(countKind(ObjectKind::Line), 3);
    EXPECT_EQ(countKind(ObjectKind::Stamp), 1);
    const EntityBox* customer = canvas->findEntityBox(ids.customer);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->canvasX(), 40);
    EXPECT_EQ(customer->canvasY(), 200);
    EXPECT_TRUE(customer->hasCornerMark());
    // Section 0 is the title and section 1 holds the attribute rows; at entity level only the
    // first remains.
    ASSERT_EQ(customer->sectionCount(), 2);
    EXPECT_EQ(customer->section(0).lines.at(0), "CUSTOMER");
    EXPECT_EQ(customer->section(0).format, kTextCentre);
    EXPECT_EQ(customer->section(0).font.weight(), QFont::Bold);
    EXPECT_EQ(customer->section(1).rows.at(0).icon, RowIcon::Key);
    EXPECT_EQ(customer->section(1).rows.at(1).icon, RowIcon::NotNull);
    const EntityBox* item = canvas->findEntityBox(ids.item);
    // ITEM_NO is the item's own key and is drawn black, while ORDER_NO in the next row came from
    // ORDERS.
    EXPECT_EQ(item->section(1).rows.at(0).colour, QColor(0, 0, 0));
    EXPECT_EQ(item->section(1).rows.at(1).colour, QColor(0, 0, 255)) << "migrated key is blue";
    // The stored junction stays; the two without a position placed themselves and said so.
    EXPECT_EQ(canvas->findObject(ObjectKind::Line, ids.customer_orders)->canvasX(), 250);
    // The two are orders_item and product_item, which were created without a position;
    // customer_orders keeps its stored x of 250 and sends nothing.
    EXPECT_EQ(recorder.count(WM_OBJ_MOVED), 2);
    for (int i = 0; i < model.entityCount(); ++i)
        EXPECT_EQ(view->boxLevel(model.entityAt(i)->id), DetailLevel::Attribute);
}

TEST_F(DiagramViewTest, InPlaceRefreshKeepsObjectsAndEachBoxLevel) {
    const ShopIds ids = buildShopModel(model);
    view->refreshDiagram(false);
    // Kept for its address alone: finding the same pointer after the refresh shows that the object
    // survived.
    const DiagramObject* before = canvas->findObject(ObjectKind::Entity, ids.orders);
    // Takes the entity's position in the model, not its id, hence the lookup. This gives one box a
    // level of its own.
    view->rebuildEntityBox(model.entityPositionById(ids.orders), true, DetailLevel::Entity);
    // An in-place refresh without a level leaves each box at the level it has, so ORDERS stays
    // collapsed to its title.
    view->refreshDiagram(true);
    EXPECT_EQ(canvas->findObject(ObjectKind::Entity, ids.orders), before)
        << "boxes are refilled, not recreated";
    EXPECT_EQ(canvas->objectCount(), 8);
    EXPECT_EQ(canvas->findEntityBox(ids.orders)->sectionCount(), 1) << "toggled box stays";
    EXPECT_EQ(canvas->findEntityBox(ids.customer)->sectionCount(), 2);
    // Passing a level overrides the one set for ORDERS, which gets its rows back.
    view->refreshDiagram(true, DetailLevel::Attribute);
    EXPECT_EQ(canvas->findEntityBox(ids.orders)->sectionCount(), 2) << "a level forces all";
}

TEST_F(DiagramViewTest, LevelsChangeBoxSizes) {
    const ShopIds ids = buildShopModel(model);
    view->refreshDiagram(false, DetailLevel::Entity);
    // The pointer is fetched once and used after both refreshes, which works because an in-place
    // refresh refills the boxes it finds.
    const EntityBox* customer = canvas->findEntityBox(ids.customer);
    const int title_height = customer->objectHeight();
    view->refreshDiagram(true, DetailLevel::Attribute);
    const int rows_height = customer->objectHeight();
    EXPECT_GT(rows_height, title_height);
    view->refreshDiagram(true, DetailLevel::Definition);
    // Definition level also has two sections, so the kind has to be checked to tell the paragraph
    // from the rows.
    ASSERT_EQ(customer->sectionCount(), 2);
    EXPECT_EQ(customer->section(1).kind, SectionKind::Paragraph);
    EXPECT_EQ(customer->section(1).paragraph, "People who buy.");
}

TEST_F(DiagramViewTest, ClearModelEmptiesModelAndDiagram) {
    buildShopModel(model);
    view->refreshDiagram(false);
    // The mode, level and scroll position are moved off their starting values first; otherwise the
    // checks that clearing resets them would prove nothing.
    state.view_mode = ViewMode::Logical;
    state.detail_level = DetailLevel::Definition;
    canvas->scrollRequest(Qt::Vertical, geometry::ScrollRequest::PageForward);
    int checks = 0;
    // Attached just before the call, so the count covers clearModel alone.
    view->on_view_items_changed = [&] { ++checks; };
    view->clearModel();
    // The stamp goes as well: clearing leaves 0 objects, unlike a refresh of an empty model, which
    // shows 1.
    EXPECT_EQ(canvas->objectCount(), 0);
    EXPECT_EQ(model.entityCount(), 0);
    EXPECT_EQ(model.relationshipCount(), 0);
    EXPECT_EQ(model.attributeCount(), 0);
    EXPECT_EQ(canvas->scrollY(), 0);
    EXPECT_EQ(state.view_mode, ViewMode::Physical);
    EXPECT_EQ(state.detail_level, DetailLevel::Attribute);
    EXPECT_EQ(checks, 1);
    // Numbering restarts too, so the next entity created gets the first id again.
    EXPECT_EQ(model.next_entity_id, FIRST_ENTITY_ID);
}

TEST_F(DiagramViewTest, CreateEntityAtTheClickedPoint) {
    view->refreshDiagram(false);
    ASSERT_TRUE(view->createEntityAt(nullptr, 123, 456));
    const Entity* entity = model.entityAt(0);
    ASSERT_NE(entity, nullptr);
    // The id supplies both default names, 10001 giving "Entity 10001" and "ENT_10001".
    EXPECT_EQ(entity->id, 10001);
    EXPECT_EQ(entity->logical_name, "Entity 10001");
    EXPECT_EQ(entity->physical_name, "ENT_10001");
    const EntityBox* box = canvas->findEntityBox(10001);
    ASSERT_NE(box, nullptr);
    // The clicked point becomes the top left corner of the box, not its centre.
    EXPECT_EQ(box->canvasX(), 123);
    EXPECT_EQ(box->canvasY(), 456);
    EXPECT_EQ(modified, 1);
    ASSERT_TRUE(view->createEntityAt(nullptr, 10, 10));
    EXPECT_EQ(model.entityAt(1)->physical_name, "ENT_10002");
    // After every entity is gone the numbering starts again.
    ASSERT_TRUE(view->deleteEntity(10001, nullptr));
    // The fixture answers Yes to both questions. Removing this last entity is what takes the
    // numbering back, so the next one is ENT_10001 and not ENT_10003.
    ASSERT_TRUE(view->deleteEntity(10002, nullptr));
    ASSERT_TRUE(view->createEntityAt(nullptr, 10, 10));
    EXPECT_EQ(model.entityAt(0)->physical_name, "ENT_10001");
}

TEST_F(DiagramViewTest, CreateEntityRefusedWhenTheStoreIsFull) {
    // Fills the store through the model and not the view, so no change notice is counted before
    // the refused call.
    for (int i = 0; i < MAX_ENTITIES; ++i)
        model.createEntity(model.next_entity_id, "E" + std::to_string(i), "E" + std::to_string(i),
                           0, 0, "");
    EXPECT_FALSE(view->createEntityAt(nullptr, 5, 5));
    // The refusal is told through the same callback as the questions, so its text is the single
    // entry recorded.
    EXPECT_EQ(asked, std::vector<QString>{"Maximum number of tables has been exceeded"});
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
    EXPECT_EQ(modified, 0);
}

TEST_F(DiagramViewTest, DeleteEntityAsksAndRemovesItsRelationships) {
    const ShopIds ids = buildShopModel(model);
    view->refreshDiagram(false);
    // The refusal comes first, while everything is still there to be compared: the entity, all 8
    // objects and no change notice.
    answer = MessageAnswer::No;
    EXPECT_FALSE(view->deleteEntity(ids.orders, nullptr));
    // The question names the entity by its logical name with the physical one in brackets.
    EXPECT_EQ(asked.back(), "Do you really want to delete entity:\nOrder (ORDERS) ?");
    EXPECT_NE(model.findEntity(ids.orders), nullptr);
    EXPECT_EQ(canvas->objectCount(), 8);
    EXPECT_EQ(modified, 0);

    answer = MessageAnswer::Yes;
    EXPECT_TRUE(view->deleteEntity(ids.orders, nullptr));
    EXPECT_EQ(model.findEntity(ids.orders), nullptr);
    EXPECT_EQ(canvas->findObject(ObjectKind::Entity, ids.orders), nullptr);
    EXPECT_EQ(canvas->findObject(ObjectKind::Line, ids.customer_orders), nullptr);
    EXPECT_EQ(canvas->findObject(ObjectKind::Line, ids.orders_item), nullptr);
    // This line joins PRODUCT and ORDER_ITEM, so deleting ORDERS must not touch it.
    EXPECT_NE(canvas->findObject(ObjectKind::Line, ids.product_item), nullptr);
    EXPECT_EQ(countKind(ObjectKind::Line), 1);
    // The child lost the migrated ORDER_NO, and its box shows it.
    EXPECT_EQ(rowTexts(ids.item),
              (std::vector<QString>{"ITEM_NO:  INTEGER", "QTY:  INTEGER", "PROD_NO:  INTEGER"}));
    // Removing one entity together with two relationships still counts as a single change.
    EXPECT_EQ(modified, 1);
}

TEST_F(DiagramViewTest, DeleteParentOfTwoRelationships) {
    Model& m = model;
    // A and B below get no attributes of their own, so any row in their boxes is a key that came
    // from P.
    m.createEntity(10001, "P", "P", 0, 0, "");
    m.createEntity(10002, "A", "A", 300, 0, "");
    m.createEntity(10003, "B", "B", 0, 300, "");
    const auto key = test::addAttribute(m, "Key", "P_KEY", "INTEGER", 0);
    // The key is in place before the relationships are made, so that there is something to migrate
    // to both children.
    m.addEntityAttribute(m.findEntity(10001), key, PK | NN, 0, 0);
    m.createRelationship({.id = 1, .parent_id = 10001, .child_id = 10002});
    m.createRelationship({.id = 2, .parent_id = 10001, .child_id = 10003});
    view->refreshDiagram(false);
    // Shows that the key did arrive, without which the empty lists at the end would mean nothing.
    ASSERT_EQ(rowTexts(10002).size(), 1u);
    // Both relationships hang on the same parent, so the deletion has to carry on past the first
    // one it removes.
    ASSERT_TRUE(view->deleteEntity(10001, nullptr));
    EXPECT_EQ(countKind(ObjectKind::Line), 0);
    EXPECT_TRUE(rowTexts(10002).empty());
    EXPECT_TRUE(rowTexts(10003).empty());
    EXPECT_EQ(m.relationshipCount(), 0);
}

TEST_F(DiagramViewTest, StampBoxIsReplacedInPlace) {
    view->refreshDiagram(false);
    model.setProject("Renamed");
    // Called after the model has changed, because the rows are taken from the model when the box
    // is built.
    view->buildStampBox(true);
    // A count of 1 shows that the new stamp took the old one's place and was not added beside it.
    EXPECT_EQ(countKind(ObjectKind::Stamp), 1);
    // Looked up after the rebuild, so the check does not depend on whether the object stayed the
    // same.
    const auto* stamp =
        dynamic_cast<const StampBox*>(canvas->findObject(ObjectKind::Stamp, STAMP_ID));
    EXPECT_EQ(stamp->row(0).cells[1].text, "Renamed");
}

TEST_F(DiagramViewTest, BoxesTakeTheColourScheme) {
    const ShopIds ids = buildShopModel(model);
    // Set before the diagram is built, so the boxes are created with the basic scheme. The entity
    // and the stamp share its fill colour.
    state.true_colour = false;
    view->refreshDiagram(false);
    EXPECT_EQ(canvas->findObject(ObjectKind::Entity, ids.customer)->fillColour(),
              QColor(192, 192, 192));
    EXPECT_EQ(canvas->findObject(ObjectKind::Stamp, STAMP_ID)->fillColour(), QColor(192, 192, 192));
}

} // namespace
} // namespace zdm::test
