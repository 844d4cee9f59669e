// Editing in the box: a name typed over a row of an entity box, and for a new column its data
// type from the server's list beside it. Enter offers the text to `commit`, which answers
// whether it was taken (a refused name leaves the editor open); Escape or a click elsewhere
// leaves everything as it was. The editor removes itself when it closes.
#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;

namespace zdm {

class ColumnEditor : public QFrame {
    Q_OBJECT
public:
    // name, position in `types` (-1 without a type list)
    using Commit = std::function<bool(const QString& name, int type)>;

    // Over `place` of `parent` (viewport pixels), holding `text`; `types` empty: a name alone.
    ColumnEditor(QWidget* parent, const QRect& place, const QString& text, const QStringList& types,
                 Commit commit);

    QLineEdit* nameEdit() const { return name_; }
    QComboBox* typeChoice() const { return type_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offer();
    void leave();

    Commit commit_;
    QLineEdit* name_;
    QComboBox* type_ = nullptr;
    bool closing_ = false;
};

} // namespace zdm
