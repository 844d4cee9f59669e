#include "zdm/dialogs/server_dialog.h"

#include "zdm/datatypes.h"
#include "zdm/edit/model_editor.h"
#include "zdm/profile.h"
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

constexpr const char* kNoConversion =
    "This version doesn't support conversion between different data types.\nYou can change "
    "database server only in empty model (with no attributes).\n\nHowever you can switch into "
    "regime \"SPECIAL - all data types\",\nthat contains all data types (also of unsupported "
    "servers).";
constexpr const char* kDefaultNotSaved = "The default database server could not be saved:\n";

void fillServers(QComboBox& list, std::int32_t current) {
    for (const ServerInfo& server : SERVERS)
        list.addItem(fromModelText(server.name), server.code);
    list.setCurrentIndex(std::max(0, list.findData(current)));
}

// Ok: the server is changed unless the repository forbids it; the default is written after.
void acceptServer(QDialog& dialog, DialogEnvironment& env) {
    const auto* list = dialogControl<QComboBox>(&dialog, ID_SERVER_LIST);
    if (list->currentIndex() < 0) return;
    const std::int32_t code = list->currentData().toInt();
    if (!serverChangeAllowed(env.editor.model(), code)) {
        env.ask({&dialog, MessageIcon::Error, QString::fromLatin1(kNoConversion)});
        return;
    }
    env.editor.setDbServer(code);
    if (dialogControl<QCheckBox>(&dialog, ID_SET_DEFAULT)->isChecked()) {
        std::string reason;
        if (!ProfileSettings().writeNumber(settings::kDefaultEngine, code, &reason))
            env.ask({&dialog, MessageIcon::Warning,
                     QString::fromLatin1(kDefaultNotSaved) + QString::fromStdString(reason)});
    }
    dialog.done(1);
}

} // namespace

bool serverChangeAllowed(const Model& model, std::int32_t code) {
    return model.attributeCount() == 0 || code == model.stamp.db_server || code == DB_SPECIAL;
}

int runServerDialog(DialogEnvironment& env) {
    env.context.clear();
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
