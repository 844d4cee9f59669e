/*
 * Drives the file dialogs from one table of forms: chooseFile looks up the row of its kind, sets
 * up a QFileDialog from it, runs it modally and hands the path back as bytes. The two path
 * converters use QFile's own encoding, so a path survives the trip through a widget and back.
 */
#include "zdm/ui/file_dialogs.h"

#include <QFile>
#include <QFileDialog>

namespace zdm {

// The rows stand in the order of FileDialogKind, so a new kind needs its row at the matching
// place. The table is static, so the returned reference stays valid.
const FileDialogForm& fileDialogForm(FileDialogKind kind) {
    static const FileDialogForm forms[] = {
        {true, "ZER files", "*.zer", "zer", "Save model as:"},
        {false, "ZER files", "*.zer", "zer", "Open model:"},
        {true, "SQL files", "*.sql", "sql", "Save script as:"},
        {true, "HTM files", "*.htm", "htm", "Save HTML report as:"},
        {false, "SQL files", "*.sql", "sql", "Open script:"},
        // Programs on this system have no extension; the dialog shows every file.
        {false, "Executable files", "*", "", "Find file:"},
        {true, "TXT files", "*.txt", "txt", "Export attribute repository into:"},
        {true, "Pictures", "*.png *.svg *.pdf", "png", "Export diagram into:"},
    };
    // Kinds count from 1: SaveHtml, 4, takes row 3. A value outside the table falls back to the
    // first row.
    int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= int(std::size(forms))) index = 0;
    return forms[index];
}

std::string fileDialogFilter(FileDialogKind kind) {
    const FileDialogForm& form = fileDialogForm(kind);
    // Qt reads the patterns between the brackets, separated by spaces, as in "Pictures (*.png
    // *.svg *.pdf)".
    return std::string(form.filter_name) + " (" + form.pattern + ")";
}

bool chooseFile(QWidget* owner, FileDialogKind kind, std::string& buffer) {
    const FileDialogForm& form = fileDialogForm(kind);
    QFileDialog dialog(owner, QString::fromLatin1(form.title));
    dialog.setObjectName(QStringLiteral("fileDialog%1").arg(static_cast<int>(kind)));
    dialog.setNameFilter(QString::fromStdString(fileDialogFilter(kind)));
    dialog.setDefaultSuffix(QString::fromLatin1(form.extension));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (form.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog without a name counts as cancelled, and the buffer stays untouched.
    if (files.isEmpty() || files.front().isEmpty()) return false;
    QString chosen = files.front();
    // A name typed without an extension gets the kind's one.
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    // Only the part after the last slash is searched, so the dot in "/home/u/v1.2/model" does not
    // stop ".zer" from being added, while "model.v2" stays as typed.
    if (form.save && form.extension[0] && !name.contains(QLatin1Char('.')))
        chosen += QLatin1Char('.') + QLatin1String(form.extension);
    buffer = toFileName(chosen);
    return true;
}

QString fromFileName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string toFileName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace zdm
