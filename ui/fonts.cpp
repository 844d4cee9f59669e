#include "zdm/ui/fonts.h"

#include "zdm/measure/box_measure.h"
#include "zdm/profile.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace zdm {

namespace {

// Boxes are measured with unhinted advances wherever the diagram runs (the desktop's hinting
// settings would otherwise change the widths), so that `zdm` measures them alike without Qt.
QFont boxFont(int weight) {
    QFont font(QString::fromLatin1(measure::kBoxFontFamily));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setPixelSize(measure::kBoxFontPixels);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// The sixteen basic colours the colour choice of the font dialog offers.
struct NamedColour {
    const char* name;
    QColor colour;
};
const NamedColour kColours[] = {
    {"Black", QColor(0, 0, 0)},        {"Maroon", QColor(128, 0, 0)},
    {"Green", QColor(0, 128, 0)},      {"Olive", QColor(128, 128, 0)},
    {"Navy", QColor(0, 0, 128)},       {"Purple", QColor(128, 0, 128)},
    {"Teal", QColor(0, 128, 128)},     {"Gray", QColor(128, 128, 128)},
    {"Silver", QColor(192, 192, 192)}, {"Red", QColor(255, 0, 0)},
    {"Lime", QColor(0, 255, 0)},       {"Yellow", QColor(255, 255, 0)},
    {"Blue", QColor(0, 0, 255)},       {"Fuchsia", QColor(255, 0, 255)},
    {"Aqua", QColor(0, 255, 255)},     {"White", QColor(255, 255, 255)},
};

// The font as the system draws it: the face it stands in with (the named face may be missing,
// and a dialog started from a missing face falls back to its first face, plain), the size in
// points, and the style of the font.
QFont fontInUse(const QFont& font) {
    const QFontInfo info(font);
    QFont in_use(info.family());
    in_use.setStyleName(info.styleName()); // "Book", "Bold": the dialog picks its style by name
    in_use.setPointSizeF(info.pointSizeF());
    in_use.setWeight(font.weight());
    in_use.setItalic(font.italic());
    in_use.setUnderline(font.underline());
    in_use.setStrikeOut(font.strikeOut());
    return in_use;
}

// Return and Enter that reach the embedded chooser (a dialog of its own, which would take
// them without an answer) answer the whole dialog with OK.
class ReturnAccepts : public QObject {
public:
    explicit ReturnAccepts(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dialog_->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* dialog_;
};

// What the font dialog lets the user change.
bool sameChoice(const QFont& a, const QFont& b) {
    return a.family() == b.family() && qRound(a.pointSizeF()) == qRound(b.pointSizeF()) &&
           a.bold() == b.bold() && a.italic() == b.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

// Once a process: the faces the program ships stand in for the boxes' family where the machine
// lacks it, as they do when `zdm` measures boxes.
void useShippedFaces() {
    [[maybe_unused]] static const bool done = [] {
        const std::string folder = installFolderBeside(executablePath());
        for (const char* face : {measure::kShippedRegular, measure::kShippedBold})
            QFontDatabase::addApplicationFont(QString::fromStdString(folder + face));
        QFont::insertSubstitution(QString::fromLatin1(measure::kBoxFontFamily),
                                  QString::fromLatin1(measure::kShippedFamily));
        return true;
    }();
}

} // namespace

void initFonts(DiagramFonts& fonts) {
    useShippedFaces();
    fonts.attribute_font = boxFont(QFont::Normal);
    fonts.title_font = boxFont(QFont::Bold);
}

QFont dialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setPointSize(8);
    return font;
}

bool chooseFont(QWidget* owner, QFont& font, QColor* colour) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("fontDialog"));
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dialog);
    const QFont start = fontInUse(font);
    auto* chooser = new QFontDialog(&dialog);
    chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    chooser->setWindowFlags(Qt::Widget);
    chooser->setCurrentFont(start);
    layout->addWidget(chooser);
    // The chooser is a dialog of its own: a key that closes it would leave the outer dialog
    // empty. Return and Escape answer the whole dialog instead.
    QObject::connect(chooser, &QDialog::accepted, &dialog, &QDialog::accept);
    QObject::connect(chooser, &QDialog::rejected, &dialog, &QDialog::reject);
    chooser->installEventFilter(new ReturnAccepts(&dialog));
    QComboBox* colours = nullptr;
    if (colour) {
        auto* form = new QFormLayout;
        colours = new QComboBox(&dialog);
        colours->setObjectName(QStringLiteral("fontColour"));
        int current = -1;
        for (const NamedColour& c : kColours) {
            if (c.colour == *colour) current = colours->count();
            colours->addItem(QString::fromLatin1(c.name), c.colour);
        }
        if (current < 0) {
            current = colours->count();
            colours->addItem(QStringLiteral("Custom"), *colour);
        }
        colours->setCurrentIndex(current);
        form->addRow(QStringLiteral("Color:"), colours);
        layout->addLayout(form);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    // OK without a change keeps the font exactly as it was (its face, pixel size and weight).
    const QFont chosen = chooser->currentFont();
    if (!sameChoice(chosen, start)) font = chosen;
    if (colour && colours) *colour = colours->currentData().value<QColor>();
    return true;
}

} // namespace zdm
