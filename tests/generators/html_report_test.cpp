// The HTML report: the golden page set, the sorting side effect, the page contents the
// report promises, escaping of model texts and the failure paths.
#include "sample_models.h"
#include "zdm/html_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;
using test::freshFolder;
using test::readFile;

// Writes reports from small models into fresh folders and looks for exact pieces of HTML in the
// resulting pages, or compares whole pages with golden files. Most tests build a model, pass it to
// the shared report helper and read back the pages they care about. Writing a report also sorts
// the model it is given, so the order seen afterwards is not the order of creation. The later
// tests make the report fail or leave out the picture, and check which files exist then.
constexpr std::int16_t INT = 21;
const std::string DATA_DIR = std::string(ZDM_SOURCE_DIR) + "/resources";

// Directory iteration has no fixed order, so the names go into a set that can be compared
// directly.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Returns the folder so that a call can be nested in the reading of a page. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::string report(Model& model, const std::string& folder) {
    std::string error;
    EXPECT_TRUE(writeHtmlReport(model, folder + "/report.htm", DATA_DIR, &error)) << error;
    return folder;
}

TEST(HtmlReport, ShopModelMatchesGoldenPages) {
    Model model;
    test::buildShopModel(model, DB_SQLBASE);
    const std::string folder = freshFolder("html");
    std::string error;
    ASSERT_TRUE(writeHtmlReport(model, folder + "/report.htm", DATA_DIR, "shop.zer", &error))
        << error;
    const std::set<std::string> expected = {
        "report.htm",  "rep_left.htm", "rep_info.htm", "rep_atr.htm", "e_10001.htm",
        "e_10002.htm", "e_10003.htm",  "e_10004.htm",  "e_10005.htm", "key29x15.gif"};
    // Comparing the whole set catches an extra file as well as a missing one.
    EXPECT_EQ(filesIn(folder), expected);
    for (const std::string& name : expected) {
        // The picture is copied from the resources, so it is compared with its source; the other
        // names are pages with a golden copy.
        if (name == "key29x15.gif")
            EXPECT_EQ(readFile(folder + "/" + name), readFile(DATA_DIR + "/key29x15.gif"));
        else
            test::expectGolden("html_shop/" + name, readFile(folder + "/" + name));
    }
}

// The tables are created as ZZ, AA, mm and must come out as AA, mm, ZZ. Plain byte order would put
// "mm" last, so the sort ignores case. File names follow the ids, so sorting does not change them.
TEST(HtmlReport, SortsTablesAndListsThemInNameOrder) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.createEntity(10001, "Last", "ZZ", 0, 0, "");
    model.createEntity(10002, "First", "AA", 0, 0, "");
    model.createEntity(10003, "Middle", "mm", 0, 0, "");
    const std::string folder = report(model, freshFolder("html"));
    ASSERT_EQ(model.entityAt(0)->physical_name, "AA");
    EXPECT_EQ(model.entityAt(1)->physical_name, "mm");
    EXPECT_EQ(model.entityAt(2)->physical_name, "ZZ");
    EXPECT_TRUE(fs::exists(folder + "/e_10001.htm"));
    EXPECT_TRUE(fs::exists(folder + "/e_10002.htm"));
    const std::string left = readFile(folder + "/rep_left.htm");
    // Searches for the whole link with its markup, so a name that turns up elsewhere on the page
    // is not mistaken for its row.
    auto at = [&](const char* id, const char* name) {
        std::string text = "<a href=\"e_" + std::string(id) + ".htm\" target=\"right\"><B>" + name +
                           "</B></a><BR> &nbsp; &nbsp; ";
        return left.find(text);
    };
    ASSERT_NE(at("10002", "AA"), std::string::npos);
    // A text that is not found gives npos, the largest value, so a missing "mm" would pass this
    // comparison but fail the next one.
    EXPECT_LT(at("10002", "AA"), at("10003", "mm"));
    EXPECT_LT(at("10003", "mm"), at("10001", "ZZ"));
    // Rows alternate from white: the second table is grey, the third white again.
    EXPECT_NE(left.find("<TR><TD bgcolor=FFFFFF><font size=2><a href=\"e_10002.htm\""),
              std::string::npos);
    EXPECT_NE(left.find("<TR><TD bgcolor=E0E0E0><font size=2><a href=\"e_10003.htm\""),
              std::string::npos);
    EXPECT_NE(left.find("<TR><TD bgcolor=FFFFFF><font size=2><a href=\"e_10001.htm\""),
              std::string::npos);
}

// K is used in both tables, K_ROLE is a child of K used in B alone, and UNUSED is in no table, so
// the list shows each kind of row.
TEST(HtmlReport, AttributeListShowsParentAndTables) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.createAttribute(
        {.id = 12, .logical_name = "Key", .physical_name = "K", .data_type_id = INT});
    model.createAttribute({.id = 13,
                           .parent_id = 12,
                           .logical_name = "Role",
                           .physical_name = "K_ROLE",
                           .data_type_id = INT});
    model.createAttribute(
        {.id = 14, .logical_name = "Unused", .physical_name = "UNUSED", .data_type_id = INT});
    Entity* a = model.createEntity(10001, "A", "A", 0, 0, "");
    Entity* b = model.createEntity(10002, "B", "B", 0, 0, "");
    model.addEntityAttribute(a, 12, PK | NN, 0, 0);
    model.addEntityAttribute(b, 12, 0, 0, 0);
    model.addEntityAttribute(b, 13, 0, 0, 0);
    model.addEntityAttribute(b, 13, 0, 0, 0); // twice in one table: listed once
    const std::string page = readFile(report(model, freshFolder("html")) + "/rep_atr.htm");
    // The row of K_ROLE gives its type, then 12 as the parent, then B. The cell closes right after
    // the single link, which shows that the second use was not listed.
    EXPECT_NE(page.find("<font size=2>INT</font></TD><TD><font size=2>12</font></TD>"
                        "<TD nowrap><font size=1><a href=\"e_10002.htm\">B</a></font></TD></TR>"),
              std::string::npos);
    // K has no parent, so that cell holds only a non-breaking space, and its two tables are joined
    // by a comma.
    EXPECT_NE(page.find("<font size=2>&nbsp;</font></TD><TD nowrap><font size=1>"
                        "<a href=\"e_10001.htm\">A</a>, <a href=\"e_10002.htm\">B</a>"),
              std::string::npos);
    // An attribute that no table uses gets a non-breaking space in the tables cell.
    EXPECT_NE(page.find("<TD nowrap><font size=1>&nbsp;</font></TD></TR>\r\n"), std::string::npos);
    // Rows in physical-name order: K, K_ROLE, UNUSED.
    EXPECT_LT(page.find("<B>K</B>"), page.find("<B>K_ROLE</B>"));
    EXPECT_LT(page.find("<B>K_ROLE</B>"), page.find("<B>UNUSED</B>"));
    EXPECT_EQ(model.attributeAt(0)->physical_name, "K");
}

// C is given no attribute of its own, yet its page shows K as a key, because the two identifying
// relationships bring it from P1 and P2. PLAIN has neither attributes nor relationships and covers
// the texts for empty sections.
TEST(HtmlReport, TablePageShowsKeysReferencesAndIndexes) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.createAttribute(
        {.id = 1, .logical_name = "Key", .physical_name = "K", .data_type_id = INT});
    Entity* p1 = model.createEntity(10001, "P1", "P1", 0, 0, "");
    Entity* p2 = model.createEntity(10002, "P2", "P2", 0, 0, "");
    model.createEntity(10003, "C", "C", 0, 0, "");
    model.addEntityAttribute(p1, 1, PK | NN, 0, 0);
    model.addEntityAttribute(p2, 1, PK | NN, 0, 0);
    model.createRelationship(
        {.id = 1, .parent_id = 10001, .child_id = 10003, .identifying = 1, .name = "R_ONE"});
    model.createRelationship(
        {.id = 2, .parent_id = 10002, .child_id = 10003, .identifying = 1, .name = "R_TWO"});
    model.createEntity(10004, "Plain", "PLAIN", 0, 0, "");
    const std::string folder = report(model, freshFolder("html"));

    const std::string child = readFile(folder + "/e_10003.htm");
    EXPECT_NE(child.find("<TD><font size=2><img src=\"key29x15.gif\" width=29 height=15></font>"),
              std::string::npos);
    // Both parents pass on the same attribute, so C has one row for K with two references in it,
    // separated by a line break.
    EXPECT_NE(child.find("<TD nowrap><font size=2><a href=\"e_10001.htm\">P1</a>.K [R_ONE]"
                         "<BR><a href=\"e_10002.htm\">P2</a>.K [R_TWO]</font></TD></TR>"),
              std::string::npos);
    // The index of the primary key is named "IPK_" followed by the table name, and is marked
    // unique.
    EXPECT_NE(child.find("<B>IPK_C</B></font></td><td><font size=2>UNIQUE</font></td></tr>"),
              std::string::npos);
    EXPECT_NE(child.find("<table width=\"100%\" bgcolor=e0e0e0"), std::string::npos);
    EXPECT_NE(child.find("<tr><td width=\"80%\"><font size=2>K</font></td>"), std::string::npos);

    const std::string plain = readFile(folder + "/e_10004.htm");
    EXPECT_NE(plain.find("<TD colspan=5><font size=3>No attributes defined.</font>"),
              std::string::npos);
    // The match runs on to the end of the body, so nothing may follow the empty index section.
    EXPECT_NE(plain.find("<TR><TD><font size=2>No indexes defined.</font></TD></TR>\r\n"
                         "</TABLE><BR>\r\n\r\n</BODY>"),
              std::string::npos);
    // An empty description is replaced by a fixed text, whose angle brackets are escaped like the
    // rest.
    EXPECT_NE(plain.find("&gt;&gt; no description &lt;&lt;"), std::string::npos);
}

// Markup is placed in the project, the logical names and the description, which end up on
// different pages. Looking for the escaped form shows that the text is there, and looking for the
// raw form shows that it was not also written unescaped. Names without special characters must
// come through unchanged.
TEST(HtmlReport, ModelTextsAreEscapedAndPlainNamesUnchanged) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.setProject("<script>alert(1)</script>");
    model.createAttribute({.id = 1,
                           .logical_name = "Name \"quoted\" & <b>",
                           .physical_name = "PLAIN_NAME",
                           .data_type_id = INT});
    Entity* entity = model.createEntity(10001, "A <i>logical</i> name", "PLAIN_TABLE", 0, 0,
                                        "<img src=x onerror=alert(1)> & \"more\"");
    model.addEntityAttribute(entity, 1, 0, 0, 0);
    const std::string folder = report(model, freshFolder("html"));
    const std::string info = readFile(folder + "/rep_info.htm");
    EXPECT_NE(info.find("&lt;script&gt;alert(1)&lt;/script&gt;&nbsp;"), std::string::npos);
    EXPECT_EQ(info.find("<script>"), std::string::npos);
    const std::string page = readFile(folder + "/e_10001.htm");
    EXPECT_NE(page.find("<B>PLAIN_TABLE</B>"), std::string::npos);
    EXPECT_NE(page.find("<B>A &lt;i&gt;logical&lt;/i&gt; name</B>"), std::string::npos);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;more&quot;"),
              std::string::npos);
    EXPECT_NE(page.find("Name &quot;quoted&quot; &amp; &lt;b&gt;"), std::string::npos);
    // The page may hold no raw copy of the tag, even beside the escaped one found above.
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    // The logical name appears in the table list too, so escaping it on the table page alone is
    // not enough.
    const std::string left = readFile(folder + "/rep_left.htm");
    EXPECT_NE(left.find("<B>PLAIN_TABLE</B></a><BR> &nbsp; &nbsp; A &lt;i&gt;logical"),
              std::string::npos);
}

// The model info names every server, today's too, and their types in the attribute list.
TEST(HtmlReport, InfoNamesTodaysServers) {
    for (const auto& [server, name] :
         {std::pair{DB_POSTGRESQL, "PostgreSQL"}, std::pair{DB_SQLITE, "SQLite"},
          std::pair{DB_MARIADB, "MariaDB / MySQL 8"}}) {
        // A new model for each server keeps the attribute and entity ids free for reuse, and
        // nothing carries over from the server before.
        Model model;
        model.catalogue.buildDataTypeCatalogue();
        model.stamp.db_server = server;
        model.createAttribute({.id = 1,
                               .logical_name = "Flag",
                               .physical_name = "FLAG",
                               .data_type_id = 1001}); // BOOLEAN
        Entity* entity = model.createEntity(10001, "T", "T", 0, 0, "");
        model.addEntityAttribute(entity, 1, 0, 0, 0);
        const std::string folder = report(model, freshFolder("html"));
        EXPECT_NE(readFile(folder + "/rep_info.htm").find(std::string(name) + "&nbsp;"),
                  std::string::npos)
            << name;
        // The type reads BOOLEAN for all three servers.
        EXPECT_NE(readFile(folder + "/rep_atr.htm").find("BOOLEAN"), std::string::npos) << name;
    }
}

TEST(HtmlReport, PathWithoutFolderWritesNothing) {
    Model model;
    model.createEntity(10001, "A", "A", 0, 0, "");
    const std::string folder = freshFolder("cwd");
    const fs::path before = fs::current_path();
    // The working folder becomes an empty one, so a page written relative to it by mistake would
    // be found there.
    fs::current_path(folder);
    std::string error;
    const bool written = writeHtmlReport(model, "report.htm", DATA_DIR, &error);
    // Restored before any check runs, since the working folder belongs to the whole process and
    // later tests would inherit the change.
    fs::current_path(before);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("report.htm"), std::string::npos) << error;
    EXPECT_TRUE(filesIn(folder).empty());
}

// These names belong to pages of the report itself, so the frameset would collide with one of
// them. "e_10001.htm" is taken only because the model has a table with id 10001. The folder must
// stay empty, so the refusal has to come before anything is left on disk.
TEST(HtmlReport, FramesetNamedLikeAPageIsRefused) {
    Model model;
    model.createEntity(10001, "A", "A", 0, 0, "");
    for (const char* name : {"rep_left.htm", "rep_info.htm", "rep_atr.htm", "e_10001.htm"}) {
        const std::string folder = freshFolder("html");
        std::string error;
        EXPECT_FALSE(writeHtmlReport(model, folder + "/" + name, DATA_DIR, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(filesIn(folder).empty()) << name;
    }
}

// The picture is looked for in a folder that does not exist. The report still succeeds and writes
// its pages, but without the picture.
TEST(HtmlReport, MissingKeyPictureIsNotAnError) {
    Model model;
    model.createEntity(10001, "A", "A", 0, 0, "");
    const std::string folder = freshFolder("html");
    std::string error;
    EXPECT_TRUE(writeHtmlReport(model, folder + "/report.htm", folder + "/no-such-dir", &error));
    EXPECT_FALSE(fs::exists(folder + "/key29x15.gif"));
    EXPECT_TRUE(fs::exists(folder + "/e_10001.htm"));
}

// A good report is written first, then one page is made impossible to replace and the report is
// run again. All pages of the second run must be held back, not just the one that failed.
TEST(HtmlReport, FailedPageLeavesTheEarlierReportWhole) {
    Model model;
    model.createEntity(10001, "A", "A", 0, 0, "");
    model.createEntity(10002, "B", "B", 0, 0, "");
    const std::string folder = freshFolder("html");
    report(model, folder);
    const std::string left = readFile(folder + "/rep_left.htm");

    // The third table makes the second report differ from the first: the table list would change
    // and a page e_10003.htm would appear if any of it were put in place.
    model.createEntity(10003, "C", "C", 0, 0, "");
    // The page from the first report has to go first, because a link cannot be created under a
    // name that exists.
    fs::remove(folder + "/e_10002.htm");
    // A page is never written through a link, so this one is refused.
    fs::create_symlink("/dev/full", folder + "/e_10002.htm");
    std::string error;
    EXPECT_FALSE(writeHtmlReport(model, folder + "/report.htm", DATA_DIR, &error));
    EXPECT_NE(error.find("it is a symbolic link"), std::string::npos) << error;
    EXPECT_NE(error.find("e_10002.htm"), std::string::npos) << error;
    EXPECT_EQ(readFile(folder + "/rep_left.htm"), left);
    EXPECT_FALSE(fs::exists(folder + "/e_10003.htm"));
    // Pages that had been prepared before the failure must not stay behind under temporary names.
    for (const std::string& name : filesIn(folder))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
}

} // namespace
} // namespace zdm::test
