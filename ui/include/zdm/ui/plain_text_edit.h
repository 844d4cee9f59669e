// Multi-line texts of the model (descriptions) in a QPlainTextEdit. The model keeps their
// line breaks as CR LF, the widget as a single line feed; the limit counts the model's bytes,
// each line break as two, as the model file keeps it.
#pragma once

#include <string>
#include <string_view>

class QPlainTextEdit;

namespace zdm {

void setModelPlainText(QPlainTextEdit& edit, std::string_view cp1250);
std::string modelPlainText(const QPlainTextEdit& edit);

// Refuses an edit that would make the model text longer than max_bytes (and longer than it
// was): the text before it comes back, with the cursor where it was. Call after filling.
void limitModelPlainText(QPlainTextEdit& edit, int max_bytes);

} // namespace zdm
