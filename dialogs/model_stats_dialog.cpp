/*
 * Builds a modal window with five read-only figures about the edited model and a Close button. The
 * template lays out the labels and edits, runModelStatsDialog fills the edits in id order from
 * modelStatistics, and showFigure sets the look and text of one edit. The figures are taken once
 * before the window opens, so nothing refreshes them while it is shown.
 */
#include "zdm/dialogs/model_stats_dialog.h"

#include "zdm/edit/model_editor.h"
#include "zdm/statistics.h"
#include "zdm/ui/dialog_template.h"

#include <QDialog>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace zdm {

namespace {

constexpr int ID_CLOSE = 3;
constexpr int ID_FIRST_FIGURE = 230;

const DialogTemplate kModelStatsDialog{
    "DLG_MODELSTAT",
    "Model statistics",
    170,
    130,
    {
        {ID_CLOSE, ControlKind::PushButton, "&Close", 58, 102, 50, 14, STYLE_DEFAULT_BUTTON},
        {-1, ControlKind::Static, "Number of attributes in repository", 10, 10, 110, 8},
        {230, ControlKind::Edit, "", 125, 10, 35, 12, STYLE_READ_ONLY | STYLE_DISABLED},
        {-1, ControlKind::Static, "Number of used attributes", 10, 25, 110, 8},
        {231, ControlKind::Edit, "", 125, 25, 35, 12, STYLE_READ_ONLY | STYLE_DISABLED},
        {-1, ControlKind::Static, "Number of tables", 10, 40, 110, 8},
        {232, ControlKind::Edit, "", 125, 40, 35, 12, STYLE_READ_ONLY | STYLE_DISABLED},
        {-1, ControlKind::Static, "Number of relationships", 10, 55, 110, 8},
        {233, ControlKind::Edit, "", 125, 55, 35, 12, STYLE_READ_ONLY | STYLE_DISABLED},
        {-1, ControlKind::Static, "Number of indexes", 10, 70, 110, 8},
        {234, ControlKind::Edit, "", 125, 70, 35, 12, STYLE_READ_ONLY | STYLE_DISABLED},
    }};

// A figure: right-aligned black on white, also while the edit is disabled.
void showFigure(QLineEdit& edit, int value) {
    edit.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = edit.palette();
    // The edits are disabled, and a disabled widget draws with its own colour group, so setting
    // the active colours alone would leave the figures greyed.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    edit.setPalette(palette);
    edit.setText(QString::number(value));
}

} // namespace

int runModelStatsDialog(DialogEnvironment& env) {
    QDialog dialog(env.owner);
    buildDialog(dialog, kModelStatsDialog, env.scheme);
    placeDialog(dialog, env.owner, 60, 20);
    // Figures go to ids 230, 231 and so on, so the order of modelStatistics must match the labels
    // of the template, and a sixth figure would need an edit 235 there.
    int id = ID_FIRST_FIGURE;
    for (const ModelFigure& figure : modelStatistics(env.editor.model()))
        showFigure(*dialogControl<QLineEdit>(&dialog, id++), figure.value);
    endOnButton(dialog, ID_CLOSE, 1);
    return dialog.exec();
}

} // namespace zdm
