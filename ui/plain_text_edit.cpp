#include "zdm/ui/plain_text_edit.h"

#include "zdm/text.h"
#include "zdm/ui/model_text.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zdm {

namespace {

// What was just put in at `position` (`added` characters) is cut from its end until the
// stored text (a line break is two characters there) is no longer than `limit`.
void cutInsertion(QPlainTextEdit& edit, int limit, int position, int added) {
    const QString text = edit.toPlainText();
    qsizetype excess = static_cast<qsizetype>(toModelLines(text).size()) - limit;
    const qsizetype end = std::min<qsizetype>(position + added, text.size());
    qsizetype cut = end;
    while (excess > 0 && cut > position) {
        --cut;
        excess -= text[cut] == QLatin1Char('\n') ? 2 : 1;
    }
    if (cut == end) return;
    QTextCursor cursor(edit.document());
    cursor.setPosition(static_cast<int>(cut));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

void limitModelPlainText(QPlainTextEdit& edit, int max_bytes) {
    QObject::connect(edit.document(), &QTextDocument::contentsChange, &edit,
                     [&edit, max_bytes](int position, int, int added) {
                         if (added > 0) cutInsertion(edit, max_bytes, position, added);
                     });
}

std::string modelPlainText(const QPlainTextEdit& edit, int max_bytes) {
    return trimmedRight(toModelLines(edit.toPlainText()).substr(0, max_bytes));
}

} // namespace zdm
