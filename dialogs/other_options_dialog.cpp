/*
 * Edits two viewer commands, one for text and SQL files and one for HTML files. The kViewers table
 * ties each edit to its Browse button, its setting and its member of ViewerCommands, so filling,
 * checking and saving are loops over it. Browse writes a program path, quoted where needed, into
 * the edit; Ok first checks both commands, then puts them in use and last saves them. A failed
 * save is reported but does not stop the commands from being used.
 */
#include "zdm/dialogs/other_options_dialog.h"

#include "zdm/profile.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/file_dialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace zdm {

namespace {

enum : int {
    ID_VIEWER_SQL = 300,
    ID_VIEWER_HTM = 301,
    ID_BROWSE_SQL = 302,
    ID_BROWSE_HTM = 303,
};

// The longest viewer command the settings keep.
constexpr int kViewerCommandLength = 299;

const DialogTemplate kOtherOptionsDialog{
    "DLG_OTHEROPTIONS",
    "Other options",
    270,
    110,
    {
        {-1, ControlKind::Static, "Viewer of TXT and SQL files", 10, 10, 205, 8},
        {ID_VIEWER_SQL, ControlKind::Edit, "", 10, 20, 205, 12},
        {ID_BROWSE_SQL, ControlKind::PushButton, "Browse...", 220, 19, 40, 14},
        {-1, ControlKind::Static, "Viewer of HTML files", 10, 40, 205, 8},
        {ID_VIEWER_HTM, ControlKind::Edit, "", 10, 50, 205, 12},
        {ID_BROWSE_HTM, ControlKind::PushButton, "Browse...", 220, 49, 40, 14},
        {1, ControlKind::PushButton, "Ok", 10, 80, 50, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 70, 80, 50, 14},
    }};

constexpr const char* kSettingsNotSaved =
    "The viewers could not be saved in the settings; they are used until the program ends:\n";

constexpr const char* kOneLine = "A viewer command must be written on one line.";

// One row of the dialog. The command field is a member pointer, so the same code can read or write
// either field of any ViewerCommands object.
struct Viewer {
    int edit;
    int browse;
    const Setting* setting;
    std::string ViewerCommands::*command;
};

const Viewer kViewers[] = {
    {ID_VIEWER_SQL, ID_BROWSE_SQL, &settings::kViewerSql, &ViewerCommands::sql},
    {ID_VIEWER_HTM, ID_BROWSE_HTM, &settings::kViewerHtm, &ViewerCommands::htm},
};

void browse(QDialog& dialog, DialogEnvironment& env, QLineEdit& edit) {
    std::string chosen;
    // A false result or an empty path keeps the text already in the edit.
    if (!env.choose_file(&dialog, FileDialogKind::FindProgram, chosen) || chosen.empty()) return;
    edit.setText(viewerCommandFor(fromFileName(chosen)));
}

// Ok: each command without trailing blanks and line breaks, in use at once and saved. A
// command broken over lines (pasted) is refused before anything changes.
void acceptViewers(QDialog& dialog, DialogEnvironment& env) {
    ViewerCommands commands;
    for (const Viewer& viewer : kViewers) {
        std::string& command = commands.*viewer.command;
        command = dialogControl<QLineEdit>(&dialog, viewer.edit)->text().toStdString();
        trimRight(command);
        if (command.find_first_of("\r\n") != std::string::npos) {
            env.ask({&dialog, MessageIcon::Error, QString::fromLatin1(kOneLine)});
            return;
        }
    }
    // The callback is optional; without it the commands are only saved.
    if (env.window.use_viewers) env.window.use_viewers(commands);
    QString failures;
    for (const Viewer& viewer : kViewers) {
        std::string reason;
        // Failures are collected, so one failed write does not keep the other command from being
        // saved, and both show in one message.
        if (!ProfileSettings().write(*viewer.setting, commands.*viewer.command, &reason))
            failures += QString::fromStdString(reason) + QLatin1Char('\n');
    }
    if (!failures.isEmpty())
        env.ask({&dialog, MessageIcon::Warning, QString::fromLatin1(kSettingsNotSaved) + failures});
    dialog.done(1);
}

} // namespace

QString viewerCommandFor(const QString& program_path) {
    const bool plain = !program_path.isEmpty() &&
                       std::none_of(program_path.begin(), program_path.end(), [](QChar c) {
                           return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
                                  c == QLatin1Char('\\');
                       });
    if (plain) return program_path;
    // Inside double quotes, three quotes stand for one.
    QString quoted = program_path;
    // The path /opt/a "b"/c becomes "/opt/a """b"""/c", while a backslash leads to the outer
    // quotes but is itself left as it is.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int runOtherOptionsDialog(DialogEnvironment& env) {
    QDialog dialog(env.owner);
    buildDialog(dialog, kOtherOptionsDialog, env.scheme);
    placeDialog(dialog, env.owner, 18, 18);
    // Without the callback both edits start empty.
    const ViewerCommands current = env.window.viewers ? env.window.viewers() : ViewerCommands{};
    for (const Viewer& viewer : kViewers) {
        auto* edit = dialogControl<QLineEdit>(&dialog, viewer.edit);
        edit->setMaxLength(kViewerCommandLength);
        edit->setText(QString::fromStdString(current.*viewer.command));
        // The edit pointer is captured by value because the variable ends with each turn of the
        // loop; dialog and env outlive exec().
        onButton(dialog, viewer.browse, [&dialog, &env, edit] { browse(dialog, env, *edit); });
    }
    onButton(dialog, 1, [&] { acceptViewers(dialog, env); });
    endOnButton(dialog, 2, 0);
    return dialog.exec();
}

} // namespace zdm
