// The reverse engineering dialog: its controls, the data sources and owners it lists through a
// connection of its own, and the runs it starts on the worker and turns into a model.
#include "zdm/dialogs/reverse_dialog.h"

#include "odbc_lists.h"

#include "zdm/datatypes.h"
#include "zdm/edit/model_editor.h"
#include "zdm/profile.h"
#include "zdm/reverse_script.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/file_dialogs.h"
#include "zdm/ui/model_text.h"
#include "zdm/zdbc.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cstring>

namespace zdm {

namespace {

const DialogTemplate kReverseTemplate{
    "DLG_REENG",
    "Reverse engineering",
    290,
    180,
    {
        {-1, ControlKind::GroupBox, "Reengineer from", 7, 4, 120, 40},
        {REENG_SCRIPT, ControlKind::RadioButton, "SQL script", 14, 15, 100, 10},
        {REENG_ODBC, ControlKind::RadioButton, "Database (ODBC)", 14, 28, 100, 10},
        {-1, ControlKind::Static, "Choose DB server type", 140, 8, 143, 8},
        {REENG_SERVER, ControlKind::ComboBox, "", 140, 19, 143, 100},
        {REENG_LABEL_FILENAME, ControlKind::Static, "Filename", 7, 50, 60, 8},
        {REENG_FILENAME, ControlKind::Edit, "", 7, 60, 222, 12},
        {REENG_BROWSE, ControlKind::PushButton, "Browse...", 233, 59, 50, 14},
        {REENG_LABEL_SOURCE, ControlKind::Static, "Data source", 7, 78, 80, 8},
        {REENG_SOURCE, ControlKind::ComboBox, "", 7, 88, 80, 100},
        {REENG_LABEL_USER, ControlKind::Static, "Username", 92, 78, 65, 8},
        {REENG_USER, ControlKind::Edit, "", 92, 88, 65, 12},
        {REENG_LABEL_PASSWORD, ControlKind::Static, "Password", 162, 78, 67, 8},
        {REENG_PASSWORD, ControlKind::Edit, "", 162, 88, 67, 12, STYLE_PASSWORD},
        {REENG_CONNECT, ControlKind::PushButton, "Connect", 233, 87, 50, 14},
        {REENG_LABEL_OWNER, ControlKind::Static, "Namespace", 7, 106, 80, 8},
        {REENG_OWNER, ControlKind::ComboBox, "", 7, 116, 80, 100},
        {-1, ControlKind::Static, "Info:", 7, 137, 22, 8},
        {REENG_INFO, ControlKind::Edit, "", 30, 135, 175, 12, STYLE_READ_ONLY},
        {REENG_PROGRESS, ControlKind::Custom, "", 209, 135, 74, 12},
        {REENG_ELAPSED, ControlKind::Static, "", 7, 160, 108, 8},
        {REENG_VIEW_LOG, ControlKind::PushButton, "View log", 121, 157, 50, 14},
        {REENG_START, ControlKind::PushButton, "Start", 177, 157, 50, 14, STYLE_DEFAULT_BUTTON},
        {REENG_CANCEL, ControlKind::PushButton, "Cancel", 233, 157, 50, 14},
    }};

// Builds the widget for the progress row and returns null for any other id. The bar starts hidden,
// because only a database run shows it. Its text is value and maximum, such as "3 / 12".
QWidget* makeProgressBar(const ControlTemplate& c, QWidget* parent) {
    if (c.id != REENG_PROGRESS) return nullptr;
    auto* bar = new QProgressBar(parent);
    bar->setFormat(QStringLiteral("%v / %m"));
    bar->setTextVisible(true);
    bar->hide();
    return bar;
}

} // namespace

ReverseDialog::ReverseDialog(DialogEnvironment& env) : QDialog(env.owner), env_(env) {
    setAttribute(Qt::WA_DeleteOnClose);
    buildDialog(*this, kReverseTemplate, env.scheme, makeProgressBar);
    connection_ = zdb_init(ZDBC_KIND_ODBC);

    auto* script = static_cast<QRadioButton*>(control(REENG_SCRIPT));
    auto* odbc = static_cast<QRadioButton*>(control(REENG_ODBC));
    script->setChecked(true);
    updateControls();
    fillServers();

    for (QRadioButton* radio : {script, odbc})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on) sourceSwitched();
        });
    auto clicked = [this](int id, void (ReverseDialog::*reply)()) {
        connect(static_cast<QPushButton*>(control(id)), &QPushButton::clicked, this, reply);
    };
    clicked(REENG_BROWSE, &ReverseDialog::browse);
    clicked(REENG_CONNECT, &ReverseDialog::connectToSource);
    clicked(REENG_START, &ReverseDialog::start);
    clicked(REENG_CANCEL, &ReverseDialog::cancel);
    clicked(REENG_VIEW_LOG, &ReverseDialog::viewLog);
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &ReverseDialog::showElapsed);
}

ReverseDialog::~ReverseDialog() {
    // A run that waits for a server ends on its own; nothing of it reaches this window.
    if (worker_.busy()) worker_.abandon();
    if (connector_.busy()) connector_.abandon();
    if (connection_) {
        connection_->disconnect();
        zdb_free(connection_);
    }
}

QWidget* ReverseDialog::control(int id) const {
    return dialogControl(this, id);
}

// Gives the current text of a combo box or a line edit, and an empty string for any other kind of
// control.
std::string ReverseDialog::text(int id) const {
    QWidget* widget = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return toModelText(combo->currentText());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return toModelText(edit->text());
    return {};
}

bool ReverseDialog::odbcChecked() const {
    return static_cast<QRadioButton*>(control(REENG_ODBC))->isChecked();
}

void ReverseDialog::setInfo(const QString& text) {
    static_cast<QLineEdit*>(control(REENG_INFO))->setText(text);
}

// ---- the controls ----------------------------------------------------------------------------

void ReverseDialog::updateControls() {
    const bool idle = !running_ && !connecting_;
    const bool odbc = odbcChecked();
    for (int id : {REENG_SCRIPT, REENG_ODBC, REENG_SERVER})
        control(id)->setEnabled(idle);
    control(REENG_CANCEL)->setEnabled(!running_); // it stops a Connect that waits
    for (int id : {REENG_SOURCE, REENG_USER, REENG_PASSWORD, REENG_CONNECT, REENG_LABEL_SOURCE,
                   REENG_LABEL_USER, REENG_LABEL_PASSWORD})
        control(id)->setEnabled(idle && odbc);
    for (int id : {REENG_START, REENG_FILENAME, REENG_BROWSE, REENG_LABEL_FILENAME})
        control(id)->setEnabled(idle && !odbc);
    // A successful Connect enables the owners.
    control(REENG_OWNER)->setEnabled(false);
    control(REENG_LABEL_OWNER)->setEnabled(false);
    if (idle) control(REENG_PROGRESS)->hide();
    // The log of the last script run, while the window can show it.
    control(REENG_VIEW_LOG)
        ->setEnabled(idle && !log_path_.empty() && bool(env_.window.view_text_file));
    setInfo(QString());
}

void ReverseDialog::viewLog() {
    if (!log_path_.empty() && env_.window.view_text_file) env_.window.view_text_file(log_path_);
}

void ReverseDialog::fillServers() {
    auto* servers = static_cast<QComboBox*>(control(REENG_SERVER));
    const std::int32_t current = env_.editor.model().stamp.db_server;
    for (const ServerInfo& server : SERVERS) {
        // Servers whose name has one character or none are not offered.
        if (std::strlen(server.name) <= 1) continue;
        // The server code travels with the item. Skipped servers shift the positions in the list,
        // so an index could not stand for a code.
        servers->addItem(fromModelText(server.name), server.code);
        if (server.code == current) servers->setCurrentIndex(servers->count() - 1);
    }
    if (servers->currentIndex() < 0 && servers->count() > 0) servers->setCurrentIndex(0);
}

std::int32_t ReverseDialog::chosenServer() const {
    const auto* servers = static_cast<QComboBox*>(control(REENG_SERVER));
    // With nothing chosen, as in an empty list, the default server is used.
    if (servers->currentIndex() < 0) return REENG_DEFAULT_SERVER;
    return servers->currentData().toInt();
}

void ReverseDialog::sourceSwitched() {
    // The data sources are listed on the first switch to the database, not at opening. The flag is
    // set whatever the result, so a failed listing is reported once and not tried again by this
    // dialog.
    if (odbcChecked() && !sources_listed_) {
        fillDataSources();
        sources_listed_ = true;
    }
    updateControls();
}

void ReverseDialog::fillDataSources() {
    auto* sources = static_cast<QComboBox*>(control(REENG_SOURCE));
    sources->clear();
    if (connection_ && !listDataSources(*connection_, sources)) connectionErrorBox();
}

void ReverseDialog::browse() {
    std::string path;
    if (env_.choose_file(this, FileDialogKind::OpenScript, path))
        static_cast<QLineEdit*>(control(REENG_FILENAME))->setText(fromFileName(path));
}

void ReverseDialog::errorBox(std::string_view text) {
    // Cuts the text to what a buffer of kOdbcErrorSize holds beside its terminator. This matters
    // for the error of a run, which arrives as a string of its own length.
    text = text.substr(0, kOdbcErrorSize - 1);
    env_.ask({this, MessageIcon::Warning, QStringLiteral("Error: %1").arg(fromModelText(text)),
              MessageButtons::Ok, QStringLiteral("ODBC")});
}

void ReverseDialog::connectionErrorBox() {
    std::array<char, kOdbcErrorSize> text{};
    // No box appears when there is no connection or it has no error text to give.
    if (connection_ && connection_->errorText(text.data(), static_cast<int>(text.size())))
        errorBox(text.data());
}

// Connect reads the owners on the worker's thread, as a run reads: the dialog stays
// responsive while the server takes its time (up to the settings' LoginTimeout), and Cancel
// stops the waiting.
void ReverseDialog::connectToSource() {
    setInfo(QString());
    if (running_ || connecting_) return;
    ReverseRequest request;
    request.kind = ReverseKind::Owners;
    request.odbc.data_source = text(REENG_SOURCE);
    if (request.odbc.data_source.empty() || !connection_) return;
    request.odbc.user = text(REENG_USER);
    request.odbc.password = text(REENG_PASSWORD);
    request.odbc.timeouts = odbcTimeouts(ProfileSettings());
    const QString source = fromModelText(request.odbc.data_source);
    connecting_ = true;
    updateControls();
    setInfo(QStringLiteral("Connecting to: %1").arg(source));
    connector_.start(std::move(request), {}, [this, source] {
        QMetaObject::invokeMethod(
            this, [this, source] { finishConnect(source); }, Qt::QueuedConnection);
    });
}

void ReverseDialog::finishConnect(const QString& source) {
    if (!connecting_ || !connector_.busy()) return;
    ReverseOutcome outcome = connector_.take();
    connecting_ = false;
    updateControls();
    if (outcome.failed) {
        errorBox(outcome.error);
        emit connectEnded();
        return;
    }
    setInfo(QStringLiteral("%1 %2").arg(QStringLiteral("Connected to:"), source));
    auto* owners = static_cast<QComboBox*>(control(REENG_OWNER));
    owners->clear();
    for (const std::string& owner : outcome.owners)
        owners->addItem(fromModelText(owner));
    if (owners->count() > 0) owners->setCurrentIndex(0);
    owners->setEnabled(outcome.owners_listed);
    control(REENG_LABEL_OWNER)->setEnabled(outcome.owners_listed);
    control(REENG_START)->setEnabled(true);
    emit connectEnded();
}

// The attempt is let go: it ends on its own when the server answers or its wait runs out, and
// nothing of it reaches the dialog.
void ReverseDialog::stopConnect() {
    connector_.abandon();
    connecting_ = false;
    updateControls();
    emit connectEnded();
}

// ---- runs ------------------------------------------------------------------------------------

void ReverseDialog::start() {
    if (running_ || connecting_) return;
    ReverseRequest request;
    request.db_server = static_cast<std::uint32_t>(chosenServer());
    if (!odbcChecked()) {
        // A path as the file system names it; blanks and line ends after it are dropped.
        std::string path = toFileName(static_cast<QLineEdit*>(control(REENG_FILENAME))->text());
        path.erase(path.find_last_not_of(" \t\r\n") + 1);
        if (path.empty()) return;
        // A script that cannot be read would clear the model and end "O.K." on nothing.
        if (const std::string failure = scriptOpenFailure(path); !failure.empty()) {
            env_.ask(
                {this, MessageIcon::Error, QFile::decodeName(QByteArray::fromStdString(failure))});
            return;
        }
        request.kind = ReverseKind::Script;
        request.script_path = std::move(path);
        // "StrictScriptGrammar=1" asks for the strict grammar, whose results never change.
        request.grammar = scriptGrammarSetting(ProfileSettings());
    } else {
        request.odbc.data_source = text(REENG_SOURCE);
        if (request.odbc.data_source.empty()) return;
        request.kind = ReverseKind::Odbc;
        request.odbc.user = text(REENG_USER);
        request.odbc.password = text(REENG_PASSWORD);
        request.odbc.owner = text(REENG_OWNER);
        request.odbc.timeouts = odbcTimeouts(ProfileSettings());
    }
    beginRun(std::move(request));
}

void ReverseDialog::beginRun(ReverseRequest request) {
    if (env_.reverse_may_start && !env_.reverse_may_start()) return;
    running_ = true;
    log_path_.clear();
    updateControls();
    if (env_.reverse_state) env_.reverse_state(true);
    // The model the user has stays until the run's model replaces it.
    db_server_ = static_cast<std::int32_t>(request.db_server);
    if (request.kind == ReverseKind::Odbc) {
        setInfo(QStringLiteral("Start reengineering... %1")
                    .arg(fromModelText(request.odbc.data_source)));
        auto* bar = static_cast<QProgressBar*>(control(REENG_PROGRESS));
        bar->setRange(0, 0); // busy until the tables are listed
        bar->show();
    }
    elapsed_.start();
    showElapsed();
    clock_.start();
    // The worker waits in each report until this thread has shown it, and a stop releases it,
    // so closing the window never waits on a report that cannot be shown.
    worker_.start(
        std::move(request),
        [this](const ReverseProgress& progress) {
            QMetaObject::invokeMethod(
                this,
                [this, progress] {
                    showProgress(progress);
                    worker_.shown();
                },
                Qt::QueuedConnection);
            worker_.waitUntilShown();
        },
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { finishRun(); }, Qt::QueuedConnection);
        });
}

void ReverseDialog::showProgress(const ReverseProgress& progress) {
    // A report queued before stopRun() can still arrive after it; it must not write over the idle
    // dialog.
    if (!running_) return;
    auto* bar = static_cast<QProgressBar*>(control(REENG_PROGRESS));
    // A negative total leaves the bar in its busy state.
    if (progress.total >= 0) {
        // QProgressBar ignores a value outside its range. With a total of 10 and 12 completed the
        // range becomes 0 to 12, so the bar still moves.
        bar->setRange(0, std::max(progress.total, progress.completed));
        bar->setValue(progress.completed);
    }
    setInfo(fromModelText(reverseProgressText(progress)));
}

void ReverseDialog::finishRun() {
    if (!running_ || !worker_.busy()) return;
    ReverseOutcome outcome = worker_.take();
    clock_.stop();
    showElapsed();
    std::string left_out;
    env_.editor.buildFromSchema(outcome.tree.get(), db_server_, &left_out);
    outcome.tree.reset();
    running_ = false;
    log_path_ = outcome.log_path;
    updateControls();
    setInfo(finishedText(outcome));
    if (env_.reverse_state) env_.reverse_state(false);
    // The model shows what was read; the user learns why it is not all.
    if (outcome.failed) errorBox(outcome.error);
    if (!outcome.notices.empty()) {
        QStringList lines;
        for (const std::string& notice : outcome.notices)
            lines << QFile::decodeName(QByteArray::fromStdString(notice));
        env_.ask({this, MessageIcon::Warning, lines.join(QLatin1Char('\n'))});
    }
    if (!left_out.empty()) env_.ask({this, MessageIcon::Information, fromModelText(left_out)});
    emit runEnded();
}

// "O.K.", and after a script run what it read and what its log holds, which "View log"
// shows.
QString ReverseDialog::finishedText(const ReverseOutcome& outcome) const {
    if (outcome.log_path.empty()) return QStringLiteral("O.K.");
    const int tables = env_.editor.model().entityCount();
    return QStringLiteral("O.K. %1 %2 read, %3 %4 logged.")
        .arg(tables)
        .arg(tables == 1 ? QStringLiteral("table") : QStringLiteral("tables"))
        .arg(outcome.log_entries)
        .arg(outcome.log_entries == 1 ? QStringLiteral("statement") : QStringLiteral("statements"));
}

// A run the user abandons by closing the window: the worker ends between two tables, nothing
// it read becomes the model, and the window gets its menus back at once, even while the run
// still waits for a server that does not answer (it ends on its own when its wait runs out).
void ReverseDialog::stopRun() {
    worker_.abandon();
    clock_.stop();
    running_ = false;
    if (env_.reverse_state) env_.reverse_state(false);
    emit runEnded();
}

void ReverseDialog::showElapsed() {
    // Before the first run the timer is not valid and the time counts as 0. The seconds are padded
    // to two digits: 125 seconds show as 2:05.
    const qint64 seconds = elapsed_.isValid() ? elapsed_.elapsed() / 1000 : 0;
    static_cast<QLabel*>(control(REENG_ELAPSED))
        ->setText(QStringLiteral("Elapsed time: %1:%2")
                      .arg(seconds / 60)
                      .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void ReverseDialog::cancel() {
    if (connecting_) {
        stopConnect();
        return;
    }
    if (running_) return;
    close();
}

// QDialog calls this for the Escape key. The standard reject() would only hide the dialog, while
// cancel() closes it, so that it is deleted, and does nothing during a run.
void ReverseDialog::reject() {
    cancel();
}

void ReverseDialog::closeEvent(QCloseEvent* event) {
    if (connecting_) stopConnect();
    if (running_) stopRun();
    event->accept();
}

// ---- opening ---------------------------------------------------------------------------------

int runReverseDialog(DialogEnvironment& env) {
    if (ReverseDialog* open = openReverseDialog(env.owner)) {
        open->raise();
        open->activateWindow();
        return 1;
    }
    (new ReverseDialog(env))->show();
    return 1;
}

ReverseDialog* openReverseDialog(const QWidget* owner) {
    return owner ? owner->findChild<ReverseDialog*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

} // namespace zdm
