// The reverse engineering dialog "DLG_REENG": a modeless window that builds a new model from an
// SQL script or from the catalogue of an ODBC data source. The user picks the source, the DB
// server of the new model, the script or the data source with user, password and owner, and
// presses Start (after Connect, which lists the owners on a thread of its own, so that a server
// that does not answer keeps nobody waiting). The run reads on a worker thread while the
// dialog counts the tables; when it
// has finished the dialog builds the model through the editor and the window redraws it. The
// dialog stays open for further runs until it is cancelled while idle.
#pragma once

#include "zdm/reverse_worker.h"
#include "zdm/ui/dialog_context.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QComboBox;

#include <string>
#include <string_view>

namespace zdm {

class Zdbc;

// Control ids of the dialog.
enum ReverseDialogControl : int {
    REENG_SCRIPT = 260,   // radio "SQL script"
    REENG_ODBC = 261,     // radio "Database (ODBC)"
    REENG_FILENAME = 262, // script path
    REENG_BROWSE = 263,   // "Browse..."
    REENG_SOURCE = 264,   // data sources
    REENG_USER = 265,     // user name
    REENG_PASSWORD = 266, // password, shown as bullets
    REENG_CONNECT = 267,  // "Connect"
    REENG_OWNER = 268,    // owners ("Namespace")
    REENG_INFO = 269,     // the info line
    REENG_SERVER = 270,   // DB server of the new model
    REENG_START = 271,    // "Start"
    REENG_PROGRESS = 272, // tables read of those listed, during ODBC runs
    REENG_ELAPSED = 273,  // time the run has taken
    REENG_VIEW_LOG = 274, // "View log": the log of the last script run in the TXT viewer
    REENG_CANCEL = 2,     // "Cancel"
    REENG_LABEL_FILENAME = 15,
    REENG_LABEL_SOURCE = 12,
    REENG_LABEL_USER = 13,
    REENG_LABEL_PASSWORD = 14,
    REENG_LABEL_OWNER = 16,
};

// The DbServer of a run when no DB server entry is selected ("SPECIAL - all data types").
inline constexpr std::int32_t REENG_DEFAULT_SERVER = 0x80000;

class ReverseDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReverseDialog(DialogEnvironment& env);
    // A run in progress is stopped and joined; the window is not told (it is going too).
    ~ReverseDialog() override;

    bool running() const { return running_; }
    // The control with the id.
    QWidget* control(int id) const;

    // The replies to the user, as the controls and the run use them.
    void updateControls();
    void fillDataSources();
    void connectToSource();
    void browse();
    void start();
    void cancel();
    void viewLog();

    bool connecting() const { return connecting_; }

signals:
    // A run has ended and its model is built (tests wait for it).
    void runEnded();
    // A Connect has ended: connected, failed or stopped.
    void connectEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void sourceSwitched();
    void fillServers();
    bool odbcChecked() const;
    std::int32_t chosenServer() const;
    void beginRun(ReverseRequest request);
    QString finishedText(const ReverseOutcome& outcome) const;
    void showProgress(const ReverseProgress& progress);
    void finishRun();
    void stopRun();
    void finishConnect(const QString& source);
    void stopConnect();
    void showElapsed();
    void setInfo(const QString& text);
    // "Error: %s" titled "ODBC": a failed import's text, or the dialog connection's error.
    void errorBox(std::string_view text);
    void connectionErrorBox();
    std::string text(int id) const;

    DialogEnvironment env_;
    Zdbc* connection_ = nullptr; // lists the data sources; none when the loader failed
    bool sources_listed_ = false;
    bool running_ = false;
    bool connecting_ = false;                       // a Connect waits for the data source
    std::string log_path_;                          // of the last script run that wrote one
    std::int32_t db_server_ = REENG_DEFAULT_SERVER; // of the run in progress
    ReverseWorker worker_;
    ReverseWorker connector_; // the Connect's thread
    QElapsedTimer elapsed_;
    QTimer clock_;
};

// Opens the dialog (modeless, owned by env.owner) and returns 1 at once; while one is open
// over the same owner it is raised instead.
int runReverseDialog(DialogEnvironment& env);
// The dialog open over `owner`, or null.
ReverseDialog* openReverseDialog(const QWidget* owner);

} // namespace zdm
