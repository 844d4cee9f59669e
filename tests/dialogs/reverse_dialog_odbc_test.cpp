// The reverse engineering dialog driven by control id over the real drivers: the rules of its
// controls, a script run, an ODBC run of one owner on the PostgreSQL server of the
// zdm_pg_server fixture, failed logins, the Cancel rules, runs one after the other, closing
// the dialog and destroying it during a run, and a thousand-table import the window stays
// responsive through.
#include "odbc_sandbox.h"
#include "qt_test_app.h"

#include "zdm/dialogs/dialog_opener.h"
#include "zdm/dialogs/reverse_dialog.h"
#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/ui/dialog_template.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "silent_server.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* MANY_DSN = "zdm_dialog_many";
constexpr int MANY_TABLES = 1000;
// An upper limit, not a pause: the waits that use it return as soon as their signal arrives, so
// only a run or connection that hangs costs the full 60 seconds.
constexpr int RUN_WAIT_MS = 60000;

// Each test gets a fresh model and a dialog opened over it. The message box, the file dialog, the
// text viewer and the window's running flag are replaced by handlers that record what they were
// given. A test drives the controls by id, waits on the dialog's signals and then checks the model
// and these records.
class ReverseDialogTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the thousand tables are created a single time and shared
    // by the tests that choose MANY_DSN.
    static void SetUpTestSuite() {
        OdbcSandbox& sandbox = OdbcSandbox::instance();
        const std::string database = sandbox.folder() + "/dialog-many.sqlite";
        // Append mode keeps the sections already in odbc.ini, and the leading line break starts a
        // new one. The unnamed stream closes at the end of the statement, so the section is on
        // disk before connected() needs it.
        std::ofstream(sandbox.folder() + "/odbc.ini", std::ios::app)
            << "\n[" << MANY_DSN << "]\nDriver=SQLite3\nDatabase=" << database << "\n";
        ZdbcPtr db = connected(MANY_DSN);
        ASSERT_TRUE(db);
        // One transaction around all the CREATE TABLE statements. Without it SQLite would commit
        // each of them separately, which makes a thousand of them far slower.
        ASSERT_EQ(db->run("BEGIN", (void*)nullptr), 1) << errorText(*db);
        for (int i = 0; i < MANY_TABLES; ++i) {
            // The offset gives every name four digits, t1000 to t1999.
            const std::string sql = "CREATE TABLE t" + std::to_string(1000 + i) +
                                    " (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))";
            ASSERT_EQ(db->run(sql.c_str(), (void*)nullptr), 1) << errorText(*db);
        }
        ASSERT_EQ(db->run("COMMIT", (void*)nullptr), 1) << errorText(*db);
    }
    void SetUp() override {
        initFonts(fonts);
        // Answers at once, so no modal box can stop a test that nobody is there to click through.
        // Tests read boxes to see what the user would have been told.
        env.ask = [this](const MessageRequest& request) {
            boxes.push_back(request);
            return MessageAnswer::Ok;
        };
        // An empty chosen_file plays the user cancelling. path is overwritten with the empty
        // string even then, so the dialog has to go by the returned false to keep its old file
        // name.
        env.choose_file = [this](QWidget*, FileDialogKind kind, std::string& path) {
            chosen_kind = kind;
            path = chosen_file;
            return !chosen_file.empty();
        };
        env.window.view_text_file = [this](const std::string& file) { viewed.push_back(file); };
        // The window's part: its running flag and a cleared model at the start of each run.
        env.reverse_state = [this](bool running) {
            // An ended run adds true and then false, while an empty list shows that no run got as
            // far as telling the window. The model is cleared on true alone, because by the time
            // of false it holds the result.
            states.push_back(running);
            if (running) editor.clearModel();
        };
        // Opening and finding are separate calls: the first shows the dialog for env, the second
        // looks it up by its owner window.
        ASSERT_EQ(runReverseDialog(env), 1);
        dialog = openReverseDialog(&owner);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // The pointer is already null when the test closed the dialog and its deletion was
        // delivered. Otherwise the dialog has to go here: members are destroyed in reverse order,
        // so env and the recording vectors would be gone before owner.
        if (dialog) delete dialog.data();
        // Filled by loginTimeout() alone. The variable belongs to the process, so leaving it set
        // would pass this test's timeout on to the tests after it.
        if (!config.empty()) {
            ::unsetenv("ZORVUDM_CONFIG");
            fs::remove(config);
        }
    }
    // A data source of the PostgreSQL driver on the server's port, listed from now on.
    static std::string silentSource(const SilentServer& server) {
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
        EXPECT_NE(server.port(), 0);
        return addSilentSource(server, OdbcSandbox::instance().folder() + "/odbc.ini",
                               "zdm_dialog_silent_");
    }
    // Settings of the test's own with the login timeout, until the test ends.
    void loginTimeout(int seconds) {
        // The process id keeps test programs that run side by side from writing each other's
        // settings.
        config = fs::temp_directory_path() /
                 ("zdm_reverse_dialog_" + std::to_string(::getpid()) + ".ini");
        std::ofstream(config) << "[ZORVUDM_ini]\nLoginTimeout=" << seconds << "\n";
        ::setenv("ZORVUDM_CONFIG", config.c_str(), 1);
    }

    // W has to fit the control's class. Tests ask for plain QWidget where only the enabled state
    // matters, which lets one loop go over controls of different kinds.
    template <class W> W* at(int id) { return dialogControl<W>(dialog.data(), id); }
    QString info() { return at<QLineEdit>(REENG_INFO)->text(); }
    // Sends real mouse events, which a disabled button ignores. Tests that want to reach the
    // dialog's own guards behind a disabled button call start() or cancel() directly.
    void click(int id) { QTest::mouseClick(at<QPushButton>(id), Qt::LeftButton); }
    void chooseOdbc() { at<QRadioButton>(REENG_ODBC)->click(); }
    // Call chooseOdbc() first, as that fills the list. A failed ASSERT leaves this helper but not
    // the test that called it; the same holds for connectNow().
    void chooseSource(const char* dsn) {
        QComboBox* sources = at<QComboBox>(REENG_SOURCE);
        const int index = sources->findText(QString::fromLatin1(dsn));
        ASSERT_GE(index, 0) << dsn;
        sources->setCurrentIndex(index);
    }
    void type(int id, const std::string& text) {
        at<QLineEdit>(id)->setText(QString::fromStdString(text));
    }
    // The count is looked at first because QSignalSpy::wait() returns true only for a new signal.
    // If the end had already been reported, waiting would use up the whole minute and then fail.
    bool waitForEnd(QSignalSpy& ended) { return ended.count() > 0 || ended.wait(RUN_WAIT_MS); }
    // Connect, waiting until it has connected or failed.
    void connectNow() {
        // The spy has to exist before the click, or an attempt that ends quickly would be missed.
        QSignalSpy ended(dialog.data(), &ReverseDialog::connectEnded);
        click(REENG_CONNECT);
        ASSERT_TRUE(waitForEnd(ended));
    }
    // A copy of a script in a folder of this process, where the run writes its log.
    std::string script(const std::string& name, const std::string& source) {
        const fs::path folder =
            fs::temp_directory_path() / ("zdm_reverse_dialog_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const fs::path copy = folder / name;
        // Overwriting lets several tests of one process use the same copy name, as two do with
        // chinook.sql.
        fs::copy_file(fs::path(ZDM_TEST_DATA) / source, copy, fs::copy_options::overwrite_existing);
        return copy.string();
    }
    std::string pgPassword() const { return OdbcSandbox::instance().pg().password; }

    // The order of these members matters: editor is built from model, and env from owner, editor
    // and fonts, so each must be declared after what it is built from.
    Model model;
    ModelEditor editor{model};
    DiagramFonts fonts;
    QWidget owner; // the window the dialog belongs to
    DialogEnvironment env{
        &owner, editor, {.entity_id = 10001, .mode = 1}, colours::kTrueColours, fonts};
    // A QPointer turns null when the dialog is deleted, which is how the closing tests see that it
    // has really gone.
    QPointer<ReverseDialog> dialog;
    std::vector<MessageRequest> boxes;
    std::vector<bool> states;
    std::vector<std::string> viewed; // files the window was asked to show
    std::string chosen_file;
    FileDialogKind chosen_kind{};
    fs::path config; // the settings of loginTimeout()
};

// ---- the controls ----------------------------------------------------------------------------

TEST_F(ReverseDialogTest, OpensOnTheScriptWithTheModelsServerAndFromTheTemplate) {
    EXPECT_EQ(dialog->objectName(), "DLG_REENG");
    EXPECT_EQ(dialog->windowTitle(), "Reverse engineering");
    EXPECT_EQ(env.context.entity_id, 10001) << "the records it was handed stay as they were";
    EXPECT_TRUE(at<QRadioButton>(REENG_SCRIPT)->isChecked());
    // The dialog opens on the script choice, so the file controls are enabled here and the data
    // source controls in the next loop are not. The following test checks the swap.
    for (int id : {REENG_START, REENG_FILENAME, REENG_BROWSE, REENG_LABEL_FILENAME, REENG_SCRIPT,
                   REENG_ODBC, REENG_SERVER, REENG_CANCEL})
        EXPECT_TRUE(at<QWidget>(id)->isEnabled()) << id;
    for (int id : {REENG_SOURCE, REENG_USER, REENG_PASSWORD, REENG_CONNECT, REENG_OWNER,
                   REENG_LABEL_OWNER, REENG_LABEL_SOURCE})
        EXPECT_FALSE(at<QWidget>(id)->isEnabled()) << id;
    EXPECT_EQ(at<QLineEdit>(REENG_PASSWORD)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(at<QLineEdit>(REENG_INFO)->isReadOnly());
    EXPECT_TRUE(at<QPushButton>(REENG_START)->isDefault());
    EXPECT_FALSE(at<QProgressBar>(REENG_PROGRESS)->isVisible());
    QComboBox* servers = at<QComboBox>(REENG_SERVER);
    ASSERT_EQ(servers->count(), 9);
    EXPECT_EQ(servers->itemText(5), "PostgreSQL");
    EXPECT_EQ(servers->itemText(7), "MariaDB / MySQL 8");
    EXPECT_EQ(servers->itemText(8), "SPECIAL - all data types");
    EXPECT_EQ(servers->currentText().toStdString(), serverName(model.stamp.db_server));
    // Each entry carries the server's number as its data. Code that picks a server goes by that
    // number and not by its place in the list.
    EXPECT_EQ(servers->currentData().toInt(), model.stamp.db_server);
    EXPECT_FALSE(dialog->isModal());
    grabToFile(*dialog, "reverse_dialog");
}

TEST_F(ReverseDialogTest, DatabaseSourceListsTheDataSourcesOnceAndSwapsTheInputs) {
    chooseOdbc();
    QComboBox* sources = at<QComboBox>(REENG_SOURCE);
    EXPECT_GE(sources->findText(SQLITE_DSN), 0);
    EXPECT_GE(sources->findText(PG_DSN), 0);
    EXPECT_EQ(sources->currentIndex(), 0);
    for (int id : {REENG_SOURCE, REENG_USER, REENG_PASSWORD, REENG_CONNECT})
        EXPECT_TRUE(at<QWidget>(id)->isEnabled()) << id;
    for (int id : {REENG_START, REENG_FILENAME, REENG_BROWSE, REENG_OWNER})
        EXPECT_FALSE(at<QWidget>(id)->isEnabled()) << id;
    // Listed once: the choice survives going to the script and back.
    sources->setCurrentIndex(sources->count() - 1);
    at<QRadioButton>(REENG_SCRIPT)->click();
    chooseOdbc();
    // A list filled a second time would be back on index 0, as it was after the first switch.
    EXPECT_EQ(sources->currentIndex(), sources->count() - 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReverseDialogTest, BrowsePutsTheChosenScriptIntoTheFileName) {
    // The file need not exist: Browse just puts the name into the field, and the script is opened
    // at Start.
    chosen_file = "/somewhere/shop.sql";
    click(REENG_BROWSE);
    EXPECT_EQ(chosen_kind, FileDialogKind::OpenScript);
    EXPECT_EQ(at<QLineEdit>(REENG_FILENAME)->text(), "/somewhere/shop.sql");
    chosen_file.clear(); // cancelled: the name stays
    click(REENG_BROWSE);
    EXPECT_EQ(at<QLineEdit>(REENG_FILENAME)->text(), "/somewhere/shop.sql");
}

TEST_F(ReverseDialogTest, StartWithoutAFileOrADataSourceDoesNothing) {
    // A name of nothing but spaces and tabs counts as no name.
    type(REENG_FILENAME, "  \t ");
    click(REENG_START);
    EXPECT_FALSE(dialog->running());
    chooseOdbc();
    at<QComboBox>(REENG_SOURCE)->clear();
    // Called directly because the Start button is disabled until a source is connected, so a click
    // would not reach the check for a missing source.
    dialog->start();
    EXPECT_FALSE(dialog->running());
    EXPECT_TRUE(states.empty());
}

TEST_F(ReverseDialogTest, ScriptThatCannotBeReadIsRefusedAndTheModelKept) {
    // One entity serves as a marker. Had the run begun, the reverse_state handler would have
    // cleared the model and the count below would be 0.
    ASSERT_TRUE(editor.createEntity(10, 10).done);
    // The script itself is not read in this test; copying it creates the folder that the two bad
    // paths are built from.
    const std::string folder =
        fs::path(script("shop.sql", "realworld/chinook/sqlite.sql")).parent_path().string();
    // The reasons are the system's own texts for the two errors. Both paths must be refused before
    // the window is told of a run, because that call is what empties the model.
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {{"missing", folder + "/no-such-script.sql", "No such file or directory"},
                 {"a folder", folder, "Is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        type(REENG_FILENAME, c.path);
        click(REENG_START);
        EXPECT_FALSE(dialog->running());
        EXPECT_TRUE(states.empty()) << "the window's model was not cleared";
        EXPECT_EQ(model.entityCount(), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
        EXPECT_EQ(boxes[0].text.toStdString(), c.path + ": cannot open the script: " + c.reason);
        EXPECT_NE(info(), "O.K.");
    }
}

// ---- runs ------------------------------------------------------------------------------------

TEST_F(ReverseDialogTest, ScriptRunBuildsTheModelWithTheChosenServer) {
    const std::string path = script("chinook.sql", "realworld/chinook/sqlserver.sql");
    // Blanks and a line break after the name must not stop the script from being found, nor end up
    // in the place where the log is written.
    type(REENG_FILENAME, path + "  \r\n");
    QComboBox* servers = at<QComboBox>(REENG_SERVER);
    servers->setCurrentIndex(servers->findData(DB_MSSQL));
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    EXPECT_TRUE(dialog->running());
    EXPECT_EQ(states, std::vector<bool>{true});
    // Cancel is among the disabled controls: during a run, closing the dialog is what stops it.
    for (int id :
         {REENG_SCRIPT, REENG_ODBC, REENG_SERVER, REENG_FILENAME, REENG_START, REENG_CANCEL})
        EXPECT_FALSE(at<QWidget>(id)->isEnabled()) << id;
    ASSERT_TRUE(waitForEnd(ended));
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    // What the run read and what its log holds, and the log a button away.
    const fs::path log = fs::path(path).parent_path() / "zdmreeng.err";
    // The table count is fixed, but the number of logged statements is left open, so a change in
    // what the reader logs does not break this test.
    const QRegularExpression said(
        QStringLiteral("^O\\.K\\. 11 tables read, (\\d+) statements logged\\.$"));
    const QRegularExpressionMatch figures = said.match(info());
    ASSERT_TRUE(figures.hasMatch()) << info().toStdString();
    EXPECT_EQ(model.entityCount(), 11);
    EXPECT_GT(model.relationshipCount(), 0);
    EXPECT_EQ(model.stamp.db_server, DB_MSSQL);
    EXPECT_TRUE(at<QWidget>(REENG_START)->isEnabled());
    EXPECT_TRUE(fs::exists(log));
    ASSERT_TRUE(at<QWidget>(REENG_VIEW_LOG)->isEnabled());
    click(REENG_VIEW_LOG);
    ASSERT_EQ(viewed.size(), 1u);
    // Compares the files themselves, so two spellings of the same path count as equal.
    EXPECT_TRUE(fs::equivalent(viewed[0], log));
    EXPECT_TRUE(at<QLabel>(REENG_ELAPSED)->text().startsWith("Elapsed time: 0:0"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReverseDialogTest, TwoRunsInARowEachBuildANewModel) {
    type(REENG_FILENAME, script("chinook.sql", "realworld/chinook/sqlserver.sql"));
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    // Called directly because the button is disabled during the run. A start that was not ignored
    // would show up as an extra pair in states.
    dialog->start(); // a second start during the run is ignored
    ASSERT_TRUE(waitForEnd(ended));
    const int entities = model.entityCount();
    click(REENG_START);
    // The spy already holds the end of the first run, so waitForEnd() would return at once; the
    // second run has ended when the count passes 1.
    ASSERT_TRUE(ended.count() > 1 || ended.wait(RUN_WAIT_MS));
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
    // The second run starts from a cleared model, so the count stays at 11 and does not grow to
    // 22.
    EXPECT_EQ(model.entityCount(), entities);
    EXPECT_EQ(entities, 11);
}

TEST_F(ReverseDialogTest, RunThatFillsTheModelTellsWhatWasLeftOut) {
    const fs::path folder =
        fs::temp_directory_path() / ("zdm_reverse_dialog_full_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "full.sql").string();
    {
        std::ofstream out(path);
        // One table more than the model can hold. With MAX_ENTITIES at 1000 the script goes from
        // t1 to t1001, and t1001 is the one left out: it is the logged statement on the info line
        // and the name in the box.
        for (int i = 1; i <= MAX_ENTITIES + 1; ++i)
            out << "create table t" << i << " (id" << i << " int not null, primary key (id" << i
                << "));\n";
    }
    type(REENG_FILENAME, path);
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    ASSERT_TRUE(waitForEnd(ended));
    // Removed before the checks, so a failing ASSERT does not leave the folder behind.
    fs::remove_all(folder);
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
    EXPECT_EQ(info(), "O.K. 1000 tables read, 1 statement logged.");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(boxes[0].caption, "Zorvu Data Modeller");
    EXPECT_TRUE(boxes[0].text.contains("1 tables were left out, from t1001 on"))
        << boxes[0].text.toStdString();
}

TEST_F(ReverseDialogTest, RunWithAnIndexLargerThanTheModelHoldsTellsWhatWasLeftOut) {
    const fs::path folder =
        fs::temp_directory_path() / ("zdm_reverse_dialog_large_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "large.sql").string();
    {
        std::ofstream out(path);
        out << "create table t (id int not null";
        // With id the table has 13 columns, well within the limit of 200. The index takes the 12
        // columns c0 to c11, two more than the 10 an index may have.
        for (int c = 0; c < 12; ++c)
            out << ", c" << c << " int";
        out << ", primary key (id));\ncreate index ix_all on t (c0";
        for (int c = 1; c < 12; ++c)
            out << ", c" << c;
        out << ");\n";
    }
    type(REENG_FILENAME, path);
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    ASSERT_TRUE(waitForEnd(ended));
    fs::remove_all(folder);
    // The table stays and the oversized index is left out whole, not cut down to ten columns. That
    // is why the box counts 1 table, 0 columns, 1 index and 0 relationships.
    EXPECT_EQ(model.entityCount(), 1);
    EXPECT_EQ(model.indexCount(), 1) << "only the key index";
    EXPECT_EQ(info(), "O.K. 1 table read, 1 statement logged.");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "1 tables are larger than the model holds (at most 200 columns in a table, 10 "
              "columns in an index, 5 references on a column): 0 columns, 1 indexes and 0 "
              "relationships of theirs were left out.");
}

TEST_F(ReverseDialogTest, OdbcRunOfOneOwnerCountsTheTablesAndBuildsTheModel) {
    // A missing server is reported here by its cause, before it can show up as a failed login.
    ASSERT_TRUE(OdbcSandbox::instance().pg().running) << "run through ctest: its fixture starts "
                                                         "the PostgreSQL server";
    chooseOdbc();
    chooseSource(PG_DSN);
    type(REENG_USER, "shop_owner");
    type(REENG_PASSWORD, pgPassword());
    connectNow();
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(info(), QStringLiteral("Connected to: %1").arg(PG_DSN));
    QComboBox* owners = at<QComboBox>(REENG_OWNER);
    EXPECT_TRUE(owners->isEnabled());
    EXPECT_TRUE(at<QWidget>(REENG_LABEL_OWNER)->isEnabled());
    ASSERT_GE(owners->findText("shop"), 0);
    owners->setCurrentIndex(owners->findText("shop"));
    EXPECT_TRUE(at<QWidget>(REENG_START)->isEnabled());

    // Both connections are made before Start, so the first report is caught too.
    QStringList lines;
    QObject::connect(at<QLineEdit>(REENG_INFO), &QLineEdit::textChanged,
                     [&](const QString& text) { lines << text; });
    int bar_maximum = -1;
    // The maximum is read while the bar is moving, since the bar is hidden again by the time the
    // run has ended.
    QObject::connect(at<QProgressBar>(REENG_PROGRESS), &QProgressBar::valueChanged,
                     [&] { bar_maximum = at<QProgressBar>(REENG_PROGRESS)->maximum(); });
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    EXPECT_EQ(info(), QStringLiteral("Start reengineering... %1").arg(PG_DSN));
    EXPECT_TRUE(at<QProgressBar>(REENG_PROGRESS)->isVisible());
    ASSERT_TRUE(waitForEnd(ended));
    EXPECT_EQ(model.entityCount(), 5);
    EXPECT_EQ(model.relationshipCount(), 4);
    // An ODBC run ends with the bare O.K., while a script run adds its counts.
    EXPECT_EQ(info(), "O.K.");
    EXPECT_TRUE(lines.contains(QStringLiteral("5 entities completed. Processing: ")));
    // Five tables give six lines, from 0 to 5 entities completed. The last one has no table left
    // to name, so it ends right after "Processing: ".
    EXPECT_EQ(lines.filter(QStringLiteral(" entities completed. Processing: ")).size(), 6);
    EXPECT_EQ(bar_maximum, 5);
    EXPECT_FALSE(at<QProgressBar>(REENG_PROGRESS)->isVisible());
    // Start waits for the next Connect.
    EXPECT_FALSE(at<QWidget>(REENG_START)->isEnabled());
    EXPECT_FALSE(at<QWidget>(REENG_OWNER)->isEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReverseDialogTest, FailedLoginShowsTheServerTextInTheOdbcBox) {
    ASSERT_TRUE(OdbcSandbox::instance().pg().running);
    chooseOdbc();
    chooseSource(PG_DSN);
    type(REENG_USER, "shop_owner");
    const std::string wrong = pgPassword() + "-wrong";
    type(REENG_PASSWORD, wrong);
    connectNow();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ODBC");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(boxes[0].text.startsWith("Error: ")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("password authentication failed"));
    // The box must not repeat the password that was typed.
    EXPECT_FALSE(boxes[0].text.contains(QString::fromStdString(wrong)));
    // 7 is the length of "Error: ", and at most 199 characters of the server's text follow it.
    EXPECT_LE(boxes[0].text.size(), 7 + 199);
    EXPECT_EQ(info(), "");
    EXPECT_FALSE(at<QWidget>(REENG_START)->isEnabled());
    EXPECT_FALSE(at<QWidget>(REENG_OWNER)->isEnabled());
}

// Connected, then the password changed before Start: the run fails at its first connection,
// the empty model is built and the user reads why.
TEST_F(ReverseDialogTest, FailedImportShowsItsTextOverTheModel) {
    ASSERT_TRUE(OdbcSandbox::instance().pg().running);
    chooseOdbc();
    chooseSource(PG_DSN);
    type(REENG_USER, "shop_owner");
    type(REENG_PASSWORD, pgPassword());
    connectNow();
    ASSERT_TRUE(boxes.empty());
    // Start logs in again with what the fields hold at that moment, so changing the password after
    // a good Connect is enough to make the run fail.
    type(REENG_PASSWORD, "not-" + pgPassword());
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    ASSERT_TRUE(waitForEnd(ended));
    EXPECT_EQ(info(), "O.K.");
    // Unlike a script that cannot be read, this failure comes after the run has begun: the window
    // was told and the old model is already cleared. The info line still says O.K., so the box is
    // where the user learns of the failure.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(model.entityCount(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ODBC");
    EXPECT_TRUE(boxes[0].text.contains("password authentication failed"))
        << boxes[0].text.toStdString();
}

TEST_F(ReverseDialogTest, ConnectToASourceWithoutOwnersEnablesStartOnly) {
    chooseOdbc();
    chooseSource(SQLITE_DSN);
    connectNow();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(at<QWidget>(REENG_START)->isEnabled());
    // Whatever this driver lists as owners, Start runs over all of the database.
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    // With no owner to choose from, the run is not limited to one.
    at<QComboBox>(REENG_OWNER)->clear();
    click(REENG_START);
    ASSERT_TRUE(waitForEnd(ended));
    EXPECT_GE(model.entityCount(), 4);
}

// ---- Cancel and closing ------------------------------------------------------------------------

TEST_F(ReverseDialogTest, CancelClosesOnlyWhenIdle) {
    chooseOdbc();
    chooseSource(MANY_DSN);
    connectNow();
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    ASSERT_TRUE(dialog->running());
    // The Cancel button is disabled during a run, so cancel() is called directly; Escape is the
    // other way a user could try it.
    dialog->cancel();
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(waitForEnd(ended));
    EXPECT_EQ(model.entityCount(), MANY_TABLES);
    click(REENG_CANCEL);
    // Closing leaves the deletion as a posted event, which an ordinary round of event processing
    // may not deliver here. Sending it explicitly makes the null check on the next line valid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(openReverseDialog(&owner), nullptr);
}

// A thousand tables: every one is counted on the info line and the bar, and the window's own
// events run while the worker reads.
TEST_F(ReverseDialogTest, ThousandTablesKeepTheWindowResponsive) {
    chooseOdbc();
    chooseSource(MANY_DSN);
    connectNow();
    int reports = 0;
    QObject::connect(at<QLineEdit>(REENG_INFO), &QLineEdit::textChanged, [&](const QString& t) {
        // The info line also changes at the start and at the end of a run; those texts are not
        // reports and must not be counted.
        if (!t.contains(" entities completed. Processing: ")) return;
        if (++reports == MANY_TABLES / 2) grabToFile(*dialog, "reverse_dialog_running");
    });
    int ticks_while_running = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (dialog->running()) ++ticks_while_running;
    });
    // An interval of 0 fires on each turn of the event loop, so the count shows how often the
    // window got its turn.
    tick.start(0);
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    ASSERT_TRUE(waitForEnd(ended));
    tick.stop();
    // One report for each count from 0 to 1000, so 1001 for a thousand tables.
    EXPECT_EQ(reports, MANY_TABLES + 1);
    // The limit of 100 is deliberately loose, as the number of turns depends on the machine. A
    // window blocked by the import would give hardly any.
    EXPECT_GT(ticks_while_running, MANY_TABLES / 10);
    EXPECT_EQ(model.entityCount(), MANY_TABLES);
    EXPECT_EQ(at<QProgressBar>(REENG_PROGRESS)->maximum(), MANY_TABLES);
}

TEST_F(ReverseDialogTest, ClosingDuringARunStopsItAndGivesTheWindowItsMenusBack) {
    chooseOdbc();
    chooseSource(MANY_DSN);
    connectNow();
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    // Waits for the first report, so that the dialog is closed in the middle of the import and not
    // before the worker has begun.
    QTRY_VERIFY_WITH_TIMEOUT(info().contains("entities completed"), RUN_WAIT_MS);
    dialog->close();
    // Checked right after close() without running events, so the window must have been told and
    // runEnded sent before close() returned.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(model.entityCount(), 0); // a stopped run builds nothing
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// A server that answered the Connect and then falls silent: closing the window ends the wait
// at once, and the run ends on its own when its login times out.
TEST_F(ReverseDialogTest, ClosingWhileTheServerDoesNotAnswerEndsTheWaitAtOnce) {
    const SilentServer server;
    // The source has to be in odbc.ini before chooseOdbc(), because the dialog lists the data
    // sources once.
    const std::string silent = silentSource(server);
    loginTimeout(3);
    chooseOdbc();
    // A source that answers is connected first, since Start stays disabled without a successful
    // Connect. The silent one is chosen afterwards and is met by the run's own login.
    chooseSource(MANY_DSN);
    connectNow();
    chooseSource(silent.c_str());
    QSignalSpy ended(dialog.data(), &ReverseDialog::runEnded);
    click(REENG_START);
    QTest::qWait(300); // the run waits inside the login
    ASSERT_TRUE(dialog->running());
    const auto closing = std::chrono::steady_clock::now();
    dialog->close();
    // One second is well under the login timeout of 3, so passing shows that close() did not sit
    // out the login.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(1));
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(model.entityCount(), 0);
    // The abandoned run ends within its login timeout, and nothing of it reaches a window.
    QTest::qWait(3500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReverseDialogTest, ConnectToAServerThatDoesNotAnswerEndsAfterTheLoginTimeout) {
    const SilentServer server;
    const std::string silent = silentSource(server);
    loginTimeout(1);
    chooseOdbc();
    chooseSource(silent.c_str());
    connectNow();
    ASSERT_EQ(boxes.size(), 1u);
    // The 1 in the text is the timeout set above, so this also checks that the setting was read.
    EXPECT_EQ(boxes[0].text, "Error: the server did not answer within 1 s");
    EXPECT_FALSE(at<QWidget>(REENG_START)->isEnabled());
}

// Connect waits for the server on a thread of its own: the dialog goes on answering, Cancel
// stops the waiting and keeps the dialog, and nothing of the abandoned attempt comes back.
TEST_F(ReverseDialogTest, ConnectToAServerThatDoesNotAnswerKeepsTheDialogResponsive) {
    const SilentServer server;
    const std::string silent = silentSource(server);
    loginTimeout(3);
    chooseOdbc();
    chooseSource(silent.c_str());
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    const auto clicked = std::chrono::steady_clock::now();
    click(REENG_CONNECT);
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(500));
    ASSERT_TRUE(dialog->connecting());
    EXPECT_EQ(info(), QStringLiteral("Connecting to: %1").arg(QString::fromStdString(silent)));
    for (int id : {REENG_CONNECT, REENG_START, REENG_SOURCE, REENG_PASSWORD, REENG_SCRIPT})
        EXPECT_FALSE(at<QWidget>(id)->isEnabled()) << id;
    EXPECT_TRUE(at<QWidget>(REENG_CANCEL)->isEnabled());
    QTest::qWait(500);
    // 500 ms at one tick every 10 ms gives about 50; asking for more than 10 leaves room for a
    // slow machine.
    EXPECT_GT(ticks, 10) << "the dialog's events run while the server is silent";
    grabToFile(*dialog, "reverse_dialog_connecting");

    // During a connection attempt Cancel stops the attempt and leaves the dialog open, whereas on
    // an idle dialog it closes it.
    click(REENG_CANCEL);
    EXPECT_FALSE(dialog->connecting());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(at<QWidget>(REENG_CONNECT)->isEnabled());
    EXPECT_FALSE(at<QWidget>(REENG_START)->isEnabled());
    EXPECT_EQ(info(), "");
    // Escape during a second attempt stops it too; the window closed during a third goes at
    // once.
    click(REENG_CONNECT);
    ASSERT_TRUE(dialog->connecting());
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->connecting());
    EXPECT_TRUE(dialog->isVisible());
    QTest::qWait(3500); // the abandoned attempts end with their login timeout
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(info(), "");
    click(REENG_CONNECT);
    const auto closing = std::chrono::steady_clock::now();
    dialog->close();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    QTest::qWait(3500); // the last attempt ends too, before the test's process does
    EXPECT_TRUE(boxes.empty());
}

// The program ends during a run: the dialog goes with its window and takes the worker along,
// without telling the window that is going too.
TEST_F(ReverseDialogTest, DestroyedDuringARunJoinsTheWorker) {
    chooseOdbc();
    chooseSource(MANY_DSN);
    connectNow();
    click(REENG_START);
    QTRY_VERIFY_WITH_TIMEOUT(info().contains("entities completed"), RUN_WAIT_MS);
    // Deletes the dialog outright and does not go through close(). The single true in states is
    // the difference: the window is not told of an end, as it is when the user closes the dialog.
    delete dialog.data();
    EXPECT_EQ(states, std::vector<bool>{true});
    QCoreApplication::processEvents(); // reports still on their way find no dialog
    EXPECT_EQ(openReverseDialog(&owner), nullptr);
}

TEST_F(ReverseDialogTest, OpeningAgainRaisesTheOpenDialog) {
    // A second call for the same owner succeeds without making a new dialog, which the unchanged
    // pointer on the next line shows.
    EXPECT_EQ(runReverseDialog(env), 1);
    EXPECT_EQ(openReverseDialog(&owner), dialog.data());
    EXPECT_EQ(programDialogs().available(DialogId::Reengineering), true);
}

} // namespace
} // namespace zdm::test
