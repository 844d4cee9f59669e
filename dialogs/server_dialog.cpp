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
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <string>

namespace zdm {

namespace {

enum : int { ID_SERVER_LIST = 6, ID_SET_DEFAULT = 7, ID_CHANGES_TITLE = 8, ID_CHANGES = 9 };

// Beside the server's fields, the data types that the chosen server changes.
const DialogTemplate kServerDialog{
    "DLG_VYBERDB",
    "Change database server",
    300,
    110,
    {
        {-1, ControlKind::Static, "DB server:", 10, 10, 60, 8},
        {ID_SERVER_LIST, ControlKind::ComboBox, "", 10, 22, 110, 140},
        {ID_SET_DEFAULT, ControlKind::CheckBox, "Set as default", 10, 45, 110, 10},
        {1, ControlKind::PushButton, "Ok", 10, 65, 40, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 60, 65, 40, 14},
        {ID_CHANGES_TITLE, ControlKind::Static, "", 135, 10, 155, 8},
        {ID_CHANGES, ControlKind::Custom, "", 135, 22, 155, 78},
    }};

constexpr const char* kChanges = "Ok changes these data types:";
constexpr const char* kNoChanges = "No data type changes.";

// The list of changes: a type from, the type to and the attributes of that type, a row each.
QWidget* makeChangeList(const ControlTemplate&, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(3);
    list->setHeaderLabels(
        {QStringLiteral("Type from"), QStringLiteral("Type to"), QStringLiteral("Attributes")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}

// Shows what choosing the server would change; the model stays as it is.
void showChanges(QDialog& dialog, const Model& model) {
    const auto* servers = dialogControl<QComboBox>(&dialog, ID_SERVER_LIST);
    auto* list = dialogControl<QTreeWidget>(&dialog, ID_CHANGES);
    list->clear();
    const RetargetPlan plan = servers->currentIndex() < 0
                                  ? RetargetPlan{}
                                  : planRetarget(model, servers->currentData().toInt());
    for (const TypeChange& change : plan.changes) {
        std::string names;
        for (const std::string& name : change.attributes)
            names += (names.empty() ? "" : ", ") + name;
        auto* row = new QTreeWidgetItem(
            list, {fromModelText(change.from), fromModelText(change.to), fromModelText(names)});
        row->setToolTip(2, fromModelText(names));
    }
    for (int column = 0; column < 2; ++column)
        list->resizeColumnToContents(column);
    dialogControl<QLabel>(&dialog, ID_CHANGES_TITLE)
        ->setText(QString::fromLatin1(plan.changes.empty() ? kNoChanges : kChanges));
}
constexpr const char* kDefaultNotSaved = "The default database server could not be saved:\n";

void fillServers(QComboBox& list, std::int32_t current) {
    for (const ServerInfo& server : SERVERS)
        list.addItem(fromModelText(server.name), server.code);
    // findData gives -1 for a code that is not in the list; max turns that into 0, so the first
    // server is shown and Ok would then choose it.
    list.setCurrentIndex(std::max(0, list.findData(current)));
}

// Ok: the server is changed, the types of the attributes with it; the default is written after.
void acceptServer(QDialog& dialog, DialogEnvironment& env) {
    const auto* list = dialogControl<QComboBox>(&dialog, ID_SERVER_LIST);
    if (list->currentIndex() < 0) return;
    const std::int32_t code = list->currentData().toInt();
    // Attributes of types the new server does not offer get its nearest ones, which the
    // dialog lists; undo takes the change back as one step.
    const RetargetPlan plan = planRetarget(env.editor.model(), code);
    if (plan.changes.empty())
        env.editor.setDbServer(code);
    else
        env.editor.retarget(plan);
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
    buildDialog(dialog, kServerDialog, env.scheme, makeChangeList);
    placeDialog(dialog, env.owner, 20, 10);
    auto* list = dialogControl<QComboBox>(&dialog, ID_SERVER_LIST);
    fillServers(*list, env.editor.model().stamp.db_server);
    const Model& model = env.editor.model();
    showChanges(dialog, model);
    QObject::connect(list, &QComboBox::currentIndexChanged, &dialog,
                     [&dialog, &model] { showChanges(dialog, model); });
    dialogControl<QCheckBox>(&dialog, ID_SET_DEFAULT)->setChecked(true);

    onButton(dialog, 1, [&] { acceptServer(dialog, env); });
    endOnButton(dialog, 2, 0);
    return dialog.exec();
}

} // namespace zdm
