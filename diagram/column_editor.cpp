/*
 * Puts a small in-place editor over part of its parent: a text field with, when types are given, a
 * list beside it. Both children send their events through one filter, which turns Enter into an
 * offer to the commit callback and Escape or loss of focus into leaving without a commit. An offer
 * the callback refuses keeps the editor open.
 */
#include "zdm/diagram/column_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace zdm {

ColumnEditor::ColumnEditor(QWidget* parent, const QRect& place, const QString& text,
                           const QStringList& types, Commit commit)
    : QFrame(parent), commit_(std::move(commit)), name_(new QLineEdit(text, this)) {
    setObjectName(QStringLiteral("columnEditor"));
    setFrameShape(QFrame::Box);
    name_->setObjectName(QStringLiteral("columnName"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(name_, 1);
    if (!types.isEmpty()) {
        type_ = new QComboBox(this);
        type_->setObjectName(QStringLiteral("columnType"));
        type_->addItems(types);
        row->addWidget(type_);
        type_->installEventFilter(this);
    }
    name_->installEventFilter(this);
    const int height = std::max(place.height() + 6, name_->sizeHint().height());
    const int width = std::max(place.width(), type_ ? 260 : 140);
    // The frame grows evenly above and below the place: at height 16 with a size hint of 20 it
    // becomes 22 high and starts 3 higher.
    setGeometry(place.x(), place.y() - (height - place.height()) / 2, width, height);
    show();
    raise();
    name_->setFocus();
    name_->selectAll();
}

void ColumnEditor::offer() {
    if (closing_) return;
    // An index of -1 tells the callback that no type list was shown.
    if (!commit_(name_->text(), type_ ? type_->currentIndex() : -1)) {
        QApplication::beep();
        name_->setFocus();
        return;
    }
    leave();
}

void ColumnEditor::leave() {
    if (closing_) return;
    // Set before hide(), since hiding moves the focus and the resulting FocusOut comes back
    // through eventFilter.
    closing_ = true;
    hide();
    // Deletion waits for the event loop because leave() can run inside a child's own event
    // delivery.
    deleteLater();
}

bool ColumnEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool ours = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        // These keys are the editor's, not the window's shortcuts.
        if (ours && type == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt send the key on as a plain KeyPress, which the
            // branch below handles.
            event->accept();
            return true;
        }
        if (ours) {
            if (key == Qt::Key_Escape)
                leave();
            else
                offer();
            return true;
        }
    }
    if (type == QEvent::FocusOut && !closing_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // A click elsewhere leaves the edit; a move between the name and its type (or into
        // the type's list) does not.
        QWidget* next = QApplication::focusWidget();
        while (next && next != this)
            next = next->parentWidget();
        if (!next) leave();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace zdm
