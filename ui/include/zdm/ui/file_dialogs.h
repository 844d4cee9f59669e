// The common file dialogs of the modeller: one kind per use, each with its filter, default
// extension and title.
#pragma once

#include <functional>
#include <string>

class QString;
class QWidget;

namespace zdm {

enum class FileDialogKind : int {
    SaveModel = 1,     // "Save model as:"
    OpenModel = 2,     // "Open model:"
    SaveSql = 3,       // "Save script as:"
    SaveHtml = 4,      // "Save HTML report as:"
    OpenScript = 5,    // "Open script:"
    FindProgram = 6,   // "Find file:"
    ExportTxt = 7,     // "Export attribute repository into:"
    ExportPicture = 8, // "Export diagram into:" (PNG, SVG or PDF)
};

struct FileDialogForm {
    bool save;
    const char* filter_name; // "ZER files"
    const char* pattern;     // "*.zer"
    const char* extension;   // "zer": appended when the typed name has none
    const char* title;
};

const FileDialogForm& fileDialogForm(FileDialogKind kind);

// The name filter of a kind as the dialog shows it: "ZER files (*.zer)".
std::string fileDialogFilter(FileDialogKind kind);

// Shows the dialog; on OK the chosen path is copied into `buffer` and the answer is true.
// Cancel leaves the buffer unchanged and answers false. Open dialogs accept existing files
// only; save dialogs ask before they overwrite a file.
bool chooseFile(QWidget* owner, FileDialogKind kind, std::string& buffer);

// A path as the file system names it (bytes in std::string) and as a widget shows it.
QString fromFileName(const std::string& path);
std::string toFileName(const QString& path);

using FileChooser = std::function<bool(QWidget* owner, FileDialogKind kind, std::string& buffer)>;

} // namespace zdm
