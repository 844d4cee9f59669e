#include "zdm/ui/fonts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QVBoxLayout>

namespace zdm {

namespace {

QFont boxFont(int weight) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setPixelSize(11);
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

} // namespace

void initFonts(DiagramFonts& fonts) {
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
    auto* chooser = new QFontDialog(font, &dialog);
    chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    chooser->setWindowFlags(Qt::Widget);
    layout->addWidget(chooser);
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
    font = chooser->currentFont();
    if (colour && colours) *colour = colours->currentData().value<QColor>();
    return true;
}

} // namespace zdm
