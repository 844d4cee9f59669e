// The window's Find (Ctrl+F): a small tool window that lists the tables and columns whose
// names hold what the user types, at each keystroke; Enter (or a double click on a match)
// takes the diagram to the match's box and selects it. It reads the model and never changes it.
#pragma once

#include "zdm/edit/find_names.h"

#include <QDialog>

#include <functional>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace zdm {

class FindPanel : public QDialog {
    Q_OBJECT
public:
    using Finder = std::function<std::vector<NameMatch>(std::string_view part)>;
    using Goer = std::function<void(const NameMatch&)>;

    // `find` gives the matches of a part (CP1250), `go` shows one of them.
    FindPanel(QWidget* owner, Finder find, Goer go);

    // Opens the panel (or raises it) with its text selected, ready for typing.
    void start();
    const std::vector<NameMatch>& matches() const { return matches_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refill(const QString& text);
    void goToCurrent();

    Finder find_;
    Goer go_;
    std::vector<NameMatch> matches_;
    QLineEdit* text_;
    QListWidget* list_;
    QLabel* count_;
};

} // namespace zdm
