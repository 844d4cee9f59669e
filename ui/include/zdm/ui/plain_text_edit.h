// A limit on the multi-line texts of the model (descriptions) in a QPlainTextEdit. It counts
// the model's bytes, each line break as two (CR LF), as the model file keeps the text.
#pragma once

class QPlainTextEdit;

namespace zdm {

// Refuses an edit that would make the model text longer than max_bytes (and longer than it
// was): the text before it comes back, with the cursor where it was. Call after filling.
void limitModelPlainText(QPlainTextEdit& edit, int max_bytes);

} // namespace zdm
