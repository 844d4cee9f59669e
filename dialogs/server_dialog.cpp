#include "zdm/dialogs/server_dialog.h"

#include "zdm/datatypes.h"
#include "zdm/edit/model_editor.h"
#include "zdm/profile.h"
#include "zdm/retarget.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include <string>

namespace zdm {

namespace {

enum : int { ID_SERVER_LIST = 6, ID_SET_DEFAULT = 7 };

const DialogTemplate kServerDialog{
    "DLG_VYBERDB",
    "Change database server",
    130,
    90,
    {
        {-1, ControlKind::Static, "DB server:", 10, 10, 60, 8},
        {ID_SERVER_LIST, ControlKind::ComboBox, "", 10, 22, 110, 140},
        {ID_SET_DEFAULT, ControlKind::CheckBox, "Set as default", 10, 45, 110, 10},
        {1, ControlKind::PushButton, "Ok", 10, 65, 40, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 60, 65, 40, 14},
    }};

constexpr const char* kConversion =
    "The new database server changes the data types of these attributes:\n\n";
constexpr const char* kConversionQuestion = "\nChange the database server and these data types?";
constexpr std::size_t kListedChanges = 20; // the box stays within the screen

// The question that lists the changes of the plan: "FROM -> TO: A, B" a line.
QString conversionQuestion(const RetargetPlan& plan) {
    QString text = QString::fromLatin1(kConversion);
    std::size_t listed = 0;
    for (const TypeChange& change : plan.changes) {
        if (listed++ == kListedChanges) {
            text += QStringLiteral("... and %1 more\n").arg(plan.changes.size() - kListedChanges);
            break;
        }
        std::string line = change.from + " -> " + change.to + ":";
        for (std::size_t i = 0; i < change.attributes.size(); ++i)
            line += (i ? ", " : " ") + change.attributes[i];
        text += fromModelText(line) + QStringLiteral("\n");
    }
    return text + QString::fromLatin1(kConversionQuestion);
}
constexpr const char* kDefaultNotSaved = "The default database server could not be saved:\n";

void fillServers(QComboBox& list, std::int32_t current) {
    for (const ServerInfo& server : SERVERS)
        list.addItem(fromModelText(server.name), server.code);
    list.setCurrentIndex(std::max(0, list.findData(current)));
}

// Ok: the server is changed, the types of the attributes with it; the default is written after.
void acceptServer(QDialog& dialog, DialogEnvironment& env) {
    const auto* list = dialogControl<QComboBox>(&dialog, ID_SERVER_LIST);
    if (list->currentIndex() < 0) return;
    const std::int32_t code = list->currentData().toInt();
    // Attributes of types the new server does not offer get its nearest ones, once the user
    // has seen the list; undo takes the change back as one step.
    const RetargetPlan plan = planRetarget(env.editor.model(), code);
    if (plan.changes.empty()) {
        env.editor.setDbServer(code);
    } else {
        if (env.ask({&dialog, MessageIcon::Question, conversionQuestion(plan),
                     MessageButtons::YesNo}) != MessageAnswer::Yes)
            return;
        env.editor.retarget(plan);
    }
    if (dialogControl<QCheckBox>(&dialog, ID_SET_DEFAULT)->isChecked()) {
        std::string reason;
        if (!ProfileSettings().writeNumber(settings::kDefaultEngine, code, &reason))
            env.ask({&dialog, MessageIcon::Warning,
                     QString::fromLatin1(kDefaultNotSaved) + QString::fromStdString(reason)});
    }
    dialog.done(1);
}

} // namespace

int runServerDialog(DialogEnvironment& env) {
    QDialog dialog(env.owner);
    buildDialog(dialog, kServerDialog, env.scheme);
    placeDialog(dialog, env.owner, 20, 10);
    auto* list = dialogControl<QComboBox>(&dialog, ID_SERVER_LIST);
    fillServers(*list, env.editor.model().stamp.db_server);
    dialogControl<QCheckBox>(&dialog, ID_SET_DEFAULT)->setChecked(true);

    onButton(dialog, 1, [&] { acceptServer(dialog, env); });
    endOnButton(dialog, 2, 0);
    return dialog.exec();
}

} // namespace zdm
