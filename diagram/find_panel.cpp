/*
 * Shows a small search window that lists the names matching the typed text and takes the user to
 * the chosen one. Each change of the text runs the finder it was given, and Enter or activating an
 * item hands the current match to the goer. matches_ and the list are filled together in the same
 * order, so a list row is also an index into matches_.
 */
#include "zdm/diagram/find_panel.h"

#include "zdm/ui/model_text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace zdm {

FindPanel::FindPanel(QWidget* owner, Finder find, Goer go)
    : QDialog(owner, Qt::Tool), find_(std::move(find)), go_(std::move(go)),
      text_(new QLineEdit(this)), list_(new QListWidget(this)), count_(new QLabel(this)) {
    setObjectName(QStringLiteral("findPanel"));
    setWindowTitle(tr("Find"));
    text_->setObjectName(QStringLiteral("findText"));
    text_->setPlaceholderText(tr("Part of a table or column name"));
    list_->setObjectName(QStringLiteral("findMatches"));
    count_->setObjectName(QStringLiteral("findCount"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(text_);
    column->addWidget(list_);
    column->addWidget(count_);
    resize(320, 360);
    // The filter sees the keys before the text field does, so the list can be steered while
    // typing.
    text_->installEventFilter(this);
    connect(text_, &QLineEdit::textChanged, this, &FindPanel::refill);
    connect(text_, &QLineEdit::returnPressed, this, &FindPanel::goToCurrent);
    connect(list_, &QListWidget::itemActivated, this, [this] { goToCurrent(); });
}

void FindPanel::start() {
    show();
    raise();
    activateWindow();
    text_->setFocus();
    text_->selectAll();
    // Showing the panel does not change the text, so textChanged would not start this search.
    refill(text_->text()); // the model may have changed since the last search
}

void FindPanel::refill(const QString& text) {
    matches_ = find_(toModelText(text));
    list_->clear();
    for (const NameMatch& m : matches_)
        list_->addItem(fromModelText(m.text));
    // The first match is made current so that Enter works at once. With no matches there is no
    // current row, and goToCurrent does nothing.
    if (!matches_.empty()) list_->setCurrentRow(0);
    count_->setText(text.isEmpty()         ? QString()
                    : matches_.empty()     ? tr("No table or column holds this name.")
                    : matches_.size() == 1 ? tr("1 match")
                                           : tr("%1 matches").arg(matches_.size()));
}

void FindPanel::goToCurrent() {
    const int row = list_->currentRow();
    if (row >= 0 && row < int(matches_.size())) go_(matches_[std::size_t(row)]);
}

bool FindPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != text_) return QDialog::eventFilter(watched, event);
    // Only key events carry a key; for other events 0 matches none of the tests below.
    const int key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
                        ? static_cast<QKeyEvent*>(event)->key()
                        : 0;
    const bool ours = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down ||
                      key == Qt::Key_Up || key == Qt::Key_Escape;
    // These keys belong to the text even where the diagram's window has shortcuts on them.
    if (ours && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && key == Qt::Key_Escape) {
        hide();
        return true;
    }
    // Up and Down in the text move through the matches, so Enter goes to the one chosen.
    if (event->type() == QEvent::KeyPress) {
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && list_->count() > 0) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            // The ends hold: with 5 matches, Down on row 4 stays on 4 and Up on row 0 stays on 0.
            list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, list_->count() - 1));
            return true;
        }
    }
    // Enter passes through here to the text field, whose returnPressed then calls goToCurrent.
    return QDialog::eventFilter(watched, event);
}

} // namespace zdm
