// The user's manual: where the Help command finds it, and that it names every command of the
// menus as the menus write it.
#include "zdm/diagram/commands.h"
#include "zdm/diagram/viewers.h"

#include "zdm/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zdm::test {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A menu text as the reader sees it: "&" marks the mnemonic, "&&" is an ampersand (written
// "&amp;" in HTML).
std::string shownText(const char* text) {
    std::string shown;
    for (const char* c = text; *c; ++c) {
        if (*c == '&' && c[1] == '&') {
            shown += "&amp;";
            ++c;
        } else if (*c != '&') {
            shown += *c;
        }
    }
    return shown;
}

TEST(UsersManual, TheBuildTreeHasItWhereHelpLooks) {
    const std::string install = installFolderBeside(ZDM_BINARY_DIR "/diagram/zorvudm");
    ASSERT_FALSE(install.empty());
    const std::string manual = manualPath(install);
    EXPECT_TRUE(std::filesystem::is_regular_file(manual)) << manual;
    EXPECT_EQ(readText(manual), readText(ZDM_SOURCE_DIR "/resources/doc_en/doc.htm"));
}

TEST(UsersManual, NamesEveryMenuCommand) {
    const std::string manual = readText(ZDM_SOURCE_DIR "/resources/doc_en/doc.htm");
    ASSERT_FALSE(manual.empty());
    std::vector<const MenuItems*> menus = {&backgroundMenuTable(), &entityMenuTable(),
                                           &relationshipMenuTable(), &stampMenuTable()};
    for (const TopMenu& top : mainMenuTable()) {
        menus.push_back(&top.items);
        EXPECT_NE(manual.find("The " + shownText(top.title) + " menu"), std::string::npos)
            << top.title;
    }
    for (const auto* menu : menus) {
        for (const int id : *menu) {
            if (id == 0) continue;
            EXPECT_NE(manual.find("<td class=\"menu\">" + shownText(commandText(id)) + "</td>"),
                      std::string::npos)
                << id << " " << commandText(id);
        }
    }
}

} // namespace
} // namespace zdm::test
