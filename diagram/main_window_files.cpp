/*
 * Asks the user for a file to open or save. A table indexed by dialog kind supplies the title,
 * pattern, extension and direction, and chooseFile sets up a modal QFileDialog from that row. The
 * chosen path goes back through the caller's string in the encoding of local file names, ready for
 * plain file functions.
 */
#include "main_window_files.h"

#include <QFile>
#include <QFileDialog>

namespace zdm {

const FileDialogSpec& fileDialogSpec(FileDialogKind kind) {
    static const FileDialogSpec specs[] = {
        {true, "ZER files", "*.zer", "zer", "Save model as:"},
        {false, "ZER files", "*.zer", "zer", "Open model:"},
        {true, "SQL files", "*.sql", "sql", "Save script as:"},
        {true, "HTM files", "*.htm", "htm", "Save HTML report as:"},
        {false, "SQL files", "*.sql", "sql", "Open script:"},
        // Programs on this system have no extension; the dialog shows every file.
        {false, "Executable files", "*", "", "Find file:"},
        {true, "TXT files", "*.txt", "txt", "Export attribute repository into:"},
    };
    // Kinds count from 1 and rows from 0, so kind 5 reads row 4, "Open script:". A value outside
    // the table falls back to row 0, so the returned reference is valid for any kind. Keep the
    // rows in the order of the enumeration.
    int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= int(std::size(specs))) index = 0;
    return specs[index];
}

std::string fileDialogFilter(FileDialogKind kind) {
    const FileDialogSpec& spec = fileDialogSpec(kind);
    return std::string(spec.filter_name) + " (" + spec.pattern + ")";
}

bool chooseFile(QWidget* owner, FileDialogKind kind, std::string& buffer) {
    const FileDialogSpec& spec = fileDialogSpec(kind);
    QFileDialog dialog(owner, QString::fromLatin1(spec.title));
    dialog.setObjectName(QStringLiteral("fileDialog%1").arg(static_cast<int>(kind)));
    dialog.setNameFilter(QString::fromStdString(fileDialogFilter(kind)));
    dialog.setDefaultSuffix(QString::fromLatin1(spec.extension));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (spec.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Both early returns leave buffer as it was, so a cancelled dialog keeps the caller's earlier
    // path.
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return false;
    QString chosen = files.front();
    // A name typed without an extension gets the kind's one.
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    // Saving "orders" as a model gives "orders.zer", while "orders.bak" stays as typed. Only the
    // part after the last slash is tested, so a dot in a folder name does not count.
    if (spec.save && spec.extension[0] && !name.contains(QLatin1Char('.')))
        chosen += QLatin1Char('.') + QLatin1String(spec.extension);
    buffer = QFile::encodeName(chosen).toStdString();
    return true;
}

} // namespace zdm
