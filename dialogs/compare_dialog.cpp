// The comparison dialog: the other side (a model file or a data source), the choices of the
// comparison, the changes by table and the ALTER script, which it saves.
#include "zdm/dialogs/compare_dialog.h"

#include "odbc_lists.h"

#include "zdm/alter_script.h"
#include "zdm/edit/model_editor.h"
#include "zdm/odbc_import.h"
#include "zdm/output_file.h"
#include "zdm/profile.h"
#include "zdm/reverse_worker.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/file_dialogs.h"
#include "zdm/ui/model_text.h"
#include "zdm/zdbc.h"
#include "zdm/zer_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace zdm {

namespace {

// The tree of changes is a custom control, made by makeChangeTree(). The save button starts
// disabled and is opened by showChanges() when there is something to save.
const DialogTemplate kCompareTemplate{
    "DLG_COMPARE",
    "Compare with",
    290,
    330,
    {
        {-1, ControlKind::GroupBox, "Compare the model with", 7, 4, 130, 40},
        {COMPARE_FILE, ControlKind::RadioButton, "Model file", 14, 15, 100, 10},
        {COMPARE_ODBC, ControlKind::RadioButton, "Database (ODBC)", 14, 28, 100, 10},
        {COMPARE_NAMES, ControlKind::CheckBox, "Match tables and columns by names", 145, 12, 140,
         10},
        {COMPARE_ALLOW_DROP, ControlKind::CheckBox, "Write statements that may lose data", 145, 27,
         140, 10},
        {-1, ControlKind::Static, "Filename", 7, 50, 60, 8},
        {COMPARE_FILENAME, ControlKind::Edit, "", 7, 60, 222, 12},
        {COMPARE_BROWSE, ControlKind::PushButton, "Browse...", 233, 59, 50, 14},
        {-1, ControlKind::Static, "Data source", 7, 78, 80, 8},
        {COMPARE_SOURCE, ControlKind::ComboBox, "", 7, 88, 80, 100},
        {-1, ControlKind::Static, "Username", 92, 78, 65, 8},
        {COMPARE_USER, ControlKind::Edit, "", 92, 88, 65, 12},
        {-1, ControlKind::Static, "Password", 162, 78, 67, 8},
        {COMPARE_PASSWORD, ControlKind::Edit, "", 162, 88, 67, 12, STYLE_PASSWORD},
        {-1, ControlKind::Static, "Namespace", 7, 106, 80, 8},
        {COMPARE_OWNER, ControlKind::Edit, "", 7, 116, 80, 12},
        {COMPARE_RUN, ControlKind::PushButton, "Compare", 233, 115, 50, 14, STYLE_DEFAULT_BUTTON},
        {COMPARE_NOTES, ControlKind::Static, "", 7, 134, 276, 16},
        {COMPARE_CHANGES, ControlKind::Custom, "", 7, 152, 276, 74},
        {-1, ControlKind::Static, "ALTER script", 7, 230, 80, 8},
        {COMPARE_SCRIPT, ControlKind::MultiLineEdit, "", 7, 240, 276, 64, STYLE_READ_ONLY},
        {COMPARE_SAVE, ControlKind::PushButton, "Save script...", 177, 310, 50, 14, STYLE_DISABLED},
        {COMPARE_CLOSE, ControlKind::PushButton, "Close", 233, 310, 50, 14},
    }};

// Passed to buildDialog() to supply the one control that is not a standard kind; for other ids it
// returns null.
QWidget* makeChangeTree(const ControlTemplate& c, QWidget* parent) {
    if (c.id != COMPARE_CHANGES) return nullptr;
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    return tree;
}

// The script as an edit shows it: line ends of the widget.
QString shownScript(const std::string& script) {
    QString text = fromModelText(script);
    // The text edit needs only line feeds. This changes the shown copy alone; save() writes
    // script_ with its own line ends.
    text.remove(QLatin1Char('\r'));
    return text;
}

// Holds the dialog and one comparison at a time. compare() gets the other model either directly
// from a file or through startReading() and finishReading(), and both ways meet in compareWith(),
// which computes the changes and the script. showChanges() then displays them, and save() writes
// the script that was computed last.
class CompareDialog {
public:
    explicit CompareDialog(DialogEnvironment& env) : env_(env), dialog_(env.owner) {
        buildDialog(dialog_, kCompareTemplate, env.scheme, makeChangeTree);
        placeDialog(dialog_, env.owner, 40, 20);
        // This connection serves to list the data sources; reading a catalogue is left to the
        // worker. It may be null, which sourceSwitched() checks.
        connection_.reset(zdb_init(ZDBC_KIND_ODBC));
        auto* script = static_cast<QPlainTextEdit*>(control(COMPARE_SCRIPT));
        script->setLineWrapMode(QPlainTextEdit::NoWrap);
        script->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // The file is preset before the signals are connected, so sourceSwitched() does not run
        // here and updateControls() is called directly.
        radio(COMPARE_FILE)->setChecked(true);
        updateControls();
        for (int id : {COMPARE_FILE, COMPARE_ODBC})
            QObject::connect(radio(id), &QRadioButton::toggled, &dialog_, [this](bool on) {
                // A switch makes both radio buttons signal, one going off and one coming on.
                // Reacting to the latter gives a single call.
                if (on) sourceSwitched();
            });
        onButton(dialog_, COMPARE_BROWSE, [this] { browse(); });
        onButton(dialog_, COMPARE_RUN, [this] { compare(); });
        onButton(dialog_, COMPARE_SAVE, [this] { save(); });
        endOnButton(dialog_, COMPARE_CLOSE, 1);
    }

    // A read that waits for a server ends on its own; nothing of it reaches the dialog.
    ~CompareDialog() {
        if (worker_.busy()) worker_.abandon();
    }

    int exec() { return dialog_.exec(); }

private:
    // Lets the unique_ptr give the handle back with zdb_free(), the counterpart of zdb_init().
    struct ZdbcRelease {
        void operator()(Zdbc* connection) const {
            if (connection) zdb_free(connection);
        }
    };

    QWidget* control(int id) const { return dialogControl(&dialog_, id); }
    // The casts here and in the helpers below are unchecked: the id must belong to a control of
    // that kind in the template.
    QRadioButton* radio(int id) const { return static_cast<QRadioButton*>(control(id)); }
    bool checked(int id) const { return static_cast<QCheckBox*>(control(id))->isChecked(); }
    bool odbcChecked() const { return radio(COMPARE_ODBC)->isChecked(); }
    // Reads a combo box or a single-line edit. Whatever is not a combo box is taken for a
    // QLineEdit, so the script field must not be read with it.
    std::string text(int id) const {
        QWidget* widget = control(id);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return toModelText(combo->currentText());
        return toModelText(static_cast<QLineEdit*>(widget)->text());
    }

    // Opens the fields of the chosen source and closes those of the other.
    void updateControls() {
        const bool odbc = odbcChecked();
        for (int id : {COMPARE_FILENAME, COMPARE_BROWSE})
            control(id)->setEnabled(!odbc);
        for (int id : {COMPARE_SOURCE, COMPARE_USER, COMPARE_PASSWORD, COMPARE_OWNER})
            control(id)->setEnabled(odbc);
        // A database has no identifiers: it is compared by names.
        auto* names = static_cast<QCheckBox*>(control(COMPARE_NAMES));
        // The tick is set and locked for a database. On the way back to a file it is unlocked but
        // stays set.
        if (odbc) names->setChecked(true);
        names->setEnabled(!odbc);
    }

    void sourceSwitched() {
        if (odbcChecked() && !sources_listed_ && connection_) {
            // Marked before the attempt, so the sources are listed once per dialog and a failure
            // is not repeated at each switch.
            sources_listed_ = true;
            if (!listDataSources(*connection_, static_cast<QComboBox*>(control(COMPARE_SOURCE))))
                warn(QStringLiteral("The data sources cannot be listed."));
        }
        updateControls();
    }

    void browse() {
        std::string path;
        // A cancelled choice leaves the file name as it was.
        if (env_.choose_file(&dialog_, FileDialogKind::OpenModel, path))
            static_cast<QLineEdit*>(control(COMPARE_FILENAME))->setText(fromFileName(path));
    }

    void warn(const QString& text) {
        env_.ask({&dialog_, MessageIcon::Error, text, MessageButtons::Ok});
    }

    // The model file into `other`; false with the reason shown.
    bool readModelFile(Model& other, std::string& label) {
        const Model& model = env_.editor.model();
        const std::string path =
            toFileName(static_cast<QLineEdit*>(control(COMPARE_FILENAME))->text());
        // An empty file name ends the comparison quietly; the other failures show a message.
        if (path.empty()) return false;
        std::string message;
        if (!loadModel(other, path, LoadMode::Full, &message)) {
            warn(fromFileName(path) + QStringLiteral(": ") + fromModelText(message));
            return false;
        }
        if (other.stamp.db_server != model.stamp.db_server) {
            warn(QStringLiteral("The model file is designed for %1 and this model for %2: "
                                "models of different database servers cannot be compared.")
                     .arg(QString::fromLatin1(serverName(other.stamp.db_server)),
                          QString::fromLatin1(serverName(model.stamp.db_server))));
            return false;
        }
        // The path becomes the label of the old side in the script, and is set only once the file
        // has passed both checks.
        label = path;
        return true;
    }

    // The data source is read on the worker of reverse engineering, its tables counted in the
    // notes line; the comparison follows when it has finished.
    void startReading() {
        // Collects the request from the fields, starts the worker and returns at once, so the
        // dialog stays responsive while the catalogue is read.
        ReverseRequest request;
        request.kind = ReverseKind::Odbc;
        request.db_server = static_cast<std::uint32_t>(env_.editor.model().stamp.db_server);
        request.odbc.data_source = text(COMPARE_SOURCE);
        // Leaves before anything is disabled, so there is nothing to restore.
        if (request.odbc.data_source.empty()) return;
        request.odbc.user = text(COMPARE_USER);
        request.odbc.password = text(COMPARE_PASSWORD);
        request.odbc.owner = text(COMPARE_OWNER);
        request.odbc.timeouts = odbcTimeouts(ProfileSettings());
        // Kept because the request is moved to the worker and the field can be edited during the
        // read. finishReading() names the source from here.
        source_ = request.odbc.data_source;
        // Prevents a second start while the worker is busy; finishReading() enables the button
        // again for both outcomes.
        control(COMPARE_RUN)->setEnabled(false);
        notes(QStringLiteral("Reading the data source..."));
        worker_.start(
            std::move(request),
            [this](const ReverseProgress& progress) {
                // Widgets may be touched only on the dialog's thread, so the text is posted there.
                // The progress is captured by value because the lambda runs after this callback's
                // argument may be gone.
                QMetaObject::invokeMethod(
                    &dialog_,
                    [this, progress] {
                        notes(fromModelText(reverseProgressText(progress)));
                        // Releases the worker, which waits below until its progress has been
                        // displayed. Without this call it would not go on.
                        worker_.shown();
                    },
                    Qt::QueuedConnection);
                // Makes the worker wait for the display, so progress messages do not pile up in
                // the event queue.
                worker_.waitUntilShown();
            },
            [this] {
                // Posted as well, so the result is taken and shown on the dialog's thread and
                // after the progress messages queued before it.
                QMetaObject::invokeMethod(
                    &dialog_, [this] { finishReading(); }, Qt::QueuedConnection);
            });
    }

    void finishReading() {
        // Without a running request there is no outcome to take.
        if (!worker_.busy()) return;
        ReverseOutcome outcome = worker_.take();
        control(COMPARE_RUN)->setEnabled(true);
        // A catalogue read in part would pass for the whole: nothing is compared.
        if (outcome.failed || outcome.stopped) {
            // Clears the progress text, which would otherwise suggest that the read is still going
            // on.
            notes(QString());
            warn(QStringLiteral("The database catalogue cannot be read: %1")
                     .arg(fromModelText(outcome.error)));
            return;
        }
        auto other = std::make_unique<Model>();
        // The tree read from the database is turned into a separate model for the same server as
        // this one, so both sides of the comparison have the same form.
        ModelEditor(*other).buildFromSchema(outcome.tree.get(),
                                            env_.editor.model().stamp.db_server);
        compareWith(std::move(other), "data source " + source_);
    }

    // A file is compared before this returns, a database after the worker has finished. If the
    // file cannot be used, the previous comparison stays on display.
    void compare() {
        if (odbcChecked()) {
            startReading();
            return;
        }
        auto other = std::make_unique<Model>();
        std::string label;
        if (readModelFile(*other, label)) compareWith(std::move(other), label);
    }

    void compareWith(std::unique_ptr<Model> other, const std::string& label) {
        // The dialog takes over the model before comparing, because comparison_ refers to it and
        // is still used after this method, for the display.
        other_ = std::move(other);
        const diff::MatchBy match =
            checked(COMPARE_NAMES) ? diff::MatchBy::Names : diff::MatchBy::Identifiers;
        // The other model is the old side and this one the new side, so the script changes the
        // other into this one. A column present only in this model is therefore an addition.
        comparison_ = diff::compareModels(*other_, env_.editor.model(), {match, 0});
        diff::AlterOptions options;
        // The check boxes are read at the time of the comparison; ticking one afterwards has no
        // effect until the next run.
        options.allow_drop = checked(COMPARE_ALLOW_DROP);
        options.old_label = label;
        options.new_label = "the model";
        script_ = diff::alterScript(comparison_, options);
        showChanges();
    }

    void notes(const QString& text) {
        auto* label = static_cast<QLabel*>(control(COMPARE_NOTES));
        label->setWordWrap(true);
        label->setText(text);
    }

    // Replaces the notes, the tree and the script together, so the three parts belong to the same
    // comparison.
    void showChanges() {
        QStringList lines;
        for (const std::string& note : diff::matchNotes(comparison_))
            lines << fromModelText(note);
        if (comparison_.changes.empty()) lines << QStringLiteral("No changes.");
        notes(lines.join(QLatin1Char(' ')));
        auto* tree = static_cast<QTreeWidget*>(control(COMPARE_CHANGES));
        tree->clear();
        QTreeWidgetItem* group = nullptr;
        std::string table;
        for (const diff::Change& change : comparison_.changes) {
            // A new group starts whenever the table differs from that of the change before.
            // Changes for A, A and B give a group A with two lines and a group B with one. This
            // relies on the changes of a table standing next to each other.
            if (!group || diff::changeTable(change) != table) {
                table = diff::changeTable(change);
                // The parent given to each item owns it, so clear() frees the groups with their
                // lines on the next run.
                group = new QTreeWidgetItem(tree, {fromModelText(table)});
                group->setExpanded(true);
            }
            QString line = fromModelText(diff::changeText(comparison_, change));
            // Points out the change in the tree whether or not the script was allowed to contain
            // its statement.
            if (change.destructive) line += QStringLiteral(" (may lose data)");
            new QTreeWidgetItem(group, {line});
        }
        static_cast<QPlainTextEdit*>(control(COMPARE_SCRIPT))->setPlainText(shownScript(script_));
        // The list of changes decides, not the script text: without changes there is nothing worth
        // saving.
        control(COMPARE_SAVE)->setEnabled(!comparison_.changes.empty());
    }

    // Writes the stored script, not the text of the edit. A cancelled file choice ends it without
    // a message, and a failed write is reported with its reason.
    void save() {
        std::string path;
        if (!env_.choose_file(&dialog_, FileDialogKind::SaveSql, path)) return;
        std::string error;
        if (!replaceFile(path, script_, std::string(), &error))
            warn(QStringLiteral("Error saving SQL script. %1").arg(fromModelText(error)));
    }

    DialogEnvironment& env_;
    QDialog dialog_;
    std::unique_ptr<Zdbc, ZdbcRelease> connection_;
    bool sources_listed_ = false;
    // Declared after dialog_, so it is destroyed before the dialog its callbacks post to.
    ReverseWorker worker_;
    std::string source_;           // the data source being read
    // Declared before comparison_, so the model outlives the comparison that refers to it.
    std::unique_ptr<Model> other_; // the comparison refers to it
    diff::Comparison comparison_;
    // As generated, with its original line ends; the edit shows a converted copy.
    std::string script_;
};

} // namespace

// The comparison ends with the dialog, and what remains is a script the user saved. The program's
// own model is only read here.
int runCompareDialog(DialogEnvironment& env) {
    CompareDialog dialog(env);
    return dialog.exec();
}

} // namespace zdm
