// The sizes of the diagram's entity boxes and stamp box without a window system: the texts a
// box shows, measured in the diagram's default fonts by FontMeasure, put together as the
// diagram puts its boxes together. `zdm` arranges a reverse-engineered model with them.
#pragma once

#include "zdm/measure/font_measure.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zdm {
struct Entity;
class Model;
} // namespace zdm

namespace zdm::measure {

// The diagram's default fonts: the attribute font and, bold, the title font.
inline constexpr const char* kBoxFontFamily = "MS Sans Serif";
inline constexpr int kBoxFontPixels = 11;

// The faces the program ships in its data folder: where the machine lacks the boxes' family,
// the diagram and `zdm` both write and measure in these, so that a layout is the same on every
// machine.
inline constexpr const char* kShippedFamily = "DejaVu Sans";
inline constexpr const char* kShippedRegular = "fonts/DejaVuSans.ttf";
inline constexpr const char* kShippedBold = "fonts/DejaVuSans-Bold.ttf";

// The paragraph of an entity without a description at definition level.
inline constexpr const char* kNoDescription = ">> no description <<";

enum class NameView { Physical, Logical };
enum class Detail { Entity, Attribute, Definition };
enum class RowMark { None, Key, NotNull };

// What an entity box shows, in UTF-8.
struct EntityBoxText {
    std::string title;
    struct Row {
        std::string text;
        RowMark mark = RowMark::None;
        bool foreign_key = false;
    };
    bool has_rows = false; // attribute level
    std::vector<Row> rows;
    bool has_paragraph = false; // definition level
    std::string paragraph;
};

EntityBoxText entityBoxText(const Entity& entity, NameView view, Detail detail);

// The seven rows of the stamp box: label and value, in UTF-8.
std::vector<std::pair<std::string, std::string>> stampRowTexts(const Model& model);

struct BoxSize {
    int width = 0, height = 0;
    friend bool operator==(BoxSize, BoxSize) = default;
};

class BoxMeasurer {
public:
    // Both default fonts, with the shipped faces of `data_folder` (ending with "/") standing
    // in; null with the reason in `error` when one cannot be found.
    static std::unique_ptr<BoxMeasurer> open(const std::string& data_folder, std::string* error);

    BoxSize entityBox(const Entity& entity, NameView view, Detail detail) const;
    BoxSize stampBox(const Model& model) const;
    // The boxes of all the model's entities, in the model's order. A `helper` (a measurer of
    // the same fonts, used by no other thread meanwhile) measures half of them on a thread of
    // its own.
    std::vector<BoxSize> entityBoxes(const Model& model, NameView view, Detail detail,
                                     const BoxMeasurer* helper = nullptr) const;

    const FontMeasure& attributeFont() const { return *attribute_; }
    const FontMeasure& titleFont() const { return *title_; }

private:
    BoxMeasurer(std::unique_ptr<FontMeasure> attribute, std::unique_ptr<FontMeasure> title);
    std::unique_ptr<FontMeasure> attribute_, title_;
};

} // namespace zdm::measure
