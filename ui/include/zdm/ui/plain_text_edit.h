// A limit on the multi-line texts of the model (descriptions) in a QPlainTextEdit. It counts
// the model's bytes, each line break as two (CR LF), as the model file keeps the text.
#pragma once

#include <string>

class QPlainTextEdit;

namespace zdm {

// Typing or pasting stops at max_bytes: what an insertion puts past it is cut from the
// insertion's end. A longer text the model already had stays whole and may shrink. Install
// after filling the edit.
void limitModelPlainText(QPlainTextEdit& edit, int max_bytes);

// The edit's text as the model keeps it: at most max_bytes, without the blanks and line
// breaks at its end.
std::string modelPlainText(const QPlainTextEdit& edit, int max_bytes);

} // namespace zdm
