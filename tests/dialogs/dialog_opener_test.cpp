// The program's dialog opener: every dialog by its resource name, and a dialog that is not
// part of the program reported as not available without opening anything.
#include "zdm/dialogs/dialog_opener.h"
#include "zdm/edit/model_editor.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zdm::test {
namespace {

constexpr DialogId kAll[] = {
    DialogId::Entity,        DialogId::AttributeRepository,
    DialogId::NewAttribute,  DialogId::Indexes,
    DialogId::NewIndex,      DialogId::Relationship,
    DialogId::Stamp,         DialogId::Server,
    DialogId::AddInTexts,    DialogId::Statistics,
    DialogId::BrowseTables,  DialogId::OtherOptions,
    DialogId::About,         DialogId::Multidim,
    DialogId::Reengineering, DialogId::PageSetup,
    DialogId::Print,
};

TEST(DialogOpener, EveryDialogHasItsOwnResourceName) {
    std::set<std::string> names;
    for (DialogId id : kAll) {
        const std::string name = dialogName(id);
        EXPECT_EQ(name.rfind("DLG_", 0), 0u) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    EXPECT_STREQ(dialogName(DialogId::Entity), "DLG_ENTITA");
    EXPECT_STREQ(dialogName(DialogId::Print), "DLG_PRINT");
}

TEST(DialogOpener, DialogsNotBuiltAreReportedAndNotOpened) {
    Model model;
    ModelEditor editor(model);
    DiagramFonts fonts;
    DialogEnvironment env{
        nullptr, editor, {.entity_id = 10001, .mode = 1}, colours::kTrueColours, fonts};
    const DialogOpener opener = programDialogs();
    for (DialogId id : kAll) {
        SCOPED_TRACE(dialogName(id));
        if (opener.available(id)) continue; // built: its own tests open it
        EXPECT_EQ(opener.open(id, env), DIALOG_NOT_AVAILABLE);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(env.context.entity_id, 10001); // untouched
    }
}

} // namespace
} // namespace zdm::test
