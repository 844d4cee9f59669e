/*
 * Turns entities and the stamp of a model into the texts their boxes show and the pixel sizes
 * those boxes need. The text helpers convert CP1250 model strings to UTF-8 and serve both
 * entityBoxText and entityBox, so what is measured matches what is shown. A BoxMeasurer owns two
 * fonts, bold for titles and regular for everything else, and passes the measured widths and
 * heights to the geometry functions. entityBoxes can share the work with a second measurer on
 * another thread.
 */
#include "zdm/measure/box_measure.h"

#include "zdm/edit/geometry.h"
#include "zdm/model.h"
#include "zdm/text.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

namespace zdm::measure {

namespace {

// A null pointer gives an empty string.
std::string utf8(const char* cp1250) {
    return cp1250 ? cp1250ToUtf8(cp1250) : std::string();
}
std::string utf8(const std::string& cp1250) {
    return cp1250ToUtf8(cp1250);
}
void appendUtf8(std::string& out, const char* cp1250) {
    if (cp1250) appendCp1250AsUtf8(out, cp1250);
}

// Returns the entity's own string, still in CP1250, so the reference lasts no longer than the
// entity. Any view but Logical gives the physical name.
const std::string& titleOf(const Entity& entity, NameView view) {
    return view == NameView::Logical ? entity.logical_name : entity.physical_name;
}

// The key flag is tested first, so a column flagged both PK and NN is marked Key.
RowMark markOf(const EntityAttribute& column) {
    return (column.flags & PK)   ? RowMark::Key
           : (column.flags & NN) ? RowMark::NotNull
                                 : RowMark::None;
}

// A column's row: its logical name, or its physical name and its type.
void appendRowText(std::string& out, const EntityAttribute& column, NameView view) {
    if (view == NameView::Logical) return appendUtf8(out, column.logicalName());
    appendUtf8(out, column.physicalName());
    out += ":  ";
    appendUtf8(out, column.dataTypeText());
}

// The placeholder is used as it stands; only a real description goes through the conversion.
std::string paragraphOf(const Entity& entity) {
    return entity.description.empty() ? std::string(kNoDescription) : utf8(entity.description);
}

} // namespace

EntityBoxText entityBoxText(const Entity& entity, NameView view, Detail detail) {
    EntityBoxText box;
    box.title = utf8(titleOf(entity, view));
    if (detail == Detail::Attribute) {
        box.has_rows = true;
        for (const auto& column : entity.attributes) {
            EntityBoxText::Row row;
            row.mark = markOf(*column);
            // Kept apart from the mark, so a column can be both Key and foreign key.
            row.foreign_key = (column->flags & FK) != 0;
            appendRowText(row.text, *column, view);
            box.rows.push_back(std::move(row));
        }
    } else if (detail == Detail::Definition) {
        box.has_paragraph = true;
        box.paragraph = paragraphOf(entity);
    }
    return box;
}

std::vector<std::pair<std::string, std::string>> stampRowTexts(const Model& model) {
    const Stamp& s = model.stamp;
    return {
        {"PROJECT:", utf8(s.project)},
        {"VERSION:", utf8(s.version)},
        {"DB SERVER:", utf8(serverName(s.db_server))},
        {"AUTHOR:", utf8(s.author)},
        {"COMPANY:", utf8(s.company)},
        {"CREATED:", utf8(s.created)},
        {"MODIFIED:", utf8(s.modified)},
    };
}

// Both fonts must open: if either fails the result is null, with the reason left in `error` by
// FontMeasure::open.
std::unique_ptr<BoxMeasurer> BoxMeasurer::open(const std::string& data_folder, std::string* error) {
    auto attribute = FontMeasure::open(
        {kBoxFontFamily, kBoxFontPixels, false, data_folder + kShippedRegular}, error);
    if (!attribute) return nullptr;
    auto title = FontMeasure::open(
        {kBoxFontFamily, kBoxFontPixels, true, data_folder + kShippedBold}, error);
    if (!title) return nullptr;
    return std::unique_ptr<BoxMeasurer>(new BoxMeasurer(std::move(attribute), std::move(title)));
}

BoxMeasurer::BoxMeasurer(std::unique_ptr<FontMeasure> attribute, std::unique_ptr<FontMeasure> title)
    : attribute_(std::move(attribute)), title_(std::move(title)) {}

// The box as the diagram lays it out: a title section, then the rows (with room for their
// icons, and never less than 10 pixels a row) or the paragraph, word-wrapped to the width.
// The texts are those of entityBoxText, each measured as it is made.
BoxSize BoxMeasurer::entityBox(const Entity& entity, NameView view, Detail detail) const {
    const bool has_rows = detail == Detail::Attribute;
    const bool has_paragraph = detail == Detail::Definition;
    std::string text;
    appendCp1250AsUtf8(text, titleOf(entity, view));
    std::vector<geometry::SectionMeasure> measures{{1, title_->width(text), 0}};
    if (has_rows) {
        int widest = 0;
        for (const auto& column : entity.attributes) {
            text.clear();
            appendRowText(text, *column, view);
            widest = std::max(widest, attribute_->width(text));
        }
        // Added even when the entity has no columns, so the empty section still counts in the box
        // height below.
        measures.push_back({2, widest, 0});
    }
    // The paragraph brings no measured width, because it is wrapped to whatever width the box
    // gets.
    if (has_paragraph) measures.push_back({3, 0, 100});
    // The width has to be settled before the height, since the paragraph's line count depends on
    // it.
    const int width = geometry::boxWidth(geometry::entityContentWidth(measures));
    int content = title_->lineHeight();
    // With a line height of 9, five columns take 50 pixels; with 13 they take 65.
    if (has_rows) content += std::max(attribute_->lineHeight(), 10) * int(entity.attributes.size());
    if (has_paragraph) content += attribute_->wrappedHeight(paragraphOf(entity), width - 8);
    return {width, geometry::boxHeight(content, int(measures.size()))};
}

std::vector<BoxSize> BoxMeasurer::entityBoxes(const Model& model, NameView view, Detail detail,
                                              const BoxMeasurer* helper) const {
    const int count = model.entityCount();
    // Sized up front so that the two threads write to separate elements and the vector never
    // reallocates under them.
    std::vector<BoxSize> boxes(static_cast<std::size_t>(count));
    auto measureRange = [&](const BoxMeasurer& measurer, int from, int to) {
        for (int i = from; i < to; ++i)
            boxes[static_cast<std::size_t>(i)] =
                measurer.entityBox(*model.entityAt(i), view, detail);
    };
    // With a helper and 5 entities, this measurer takes 0 and 1 and the helper 2 to 4. The helper
    // must be another object with its own fonts, because a FontMeasure changes its width cache and
    // shaping buffer without a lock even in const calls.
    const int half = helper ? count / 2 : count;
    std::thread other;
    if (half < count) {
        try {
            other = std::thread(measureRange, std::cref(*helper), half, count);
        } catch (const std::system_error&) {
            measureRange(*this, half, count); // no thread to be had
        }
    }
    measureRange(*this, 0, half);
    // The thread uses `boxes` and other locals by reference, so it must finish before they are
    // returned or go away.
    if (other.joinable()) other.join();
    return boxes;
}

// The stamp: one group of two columns, each as wide as its widest text, rows one line high.
BoxSize BoxMeasurer::stampBox(const Model& model) const {
    int labels = 0, values = 0, content = 0;
    for (const auto& [label, value] : stampRowTexts(model)) {
        labels = std::max(labels, attribute_->width(label));
        values = std::max(values, attribute_->width(value));
        content += attribute_->lineHeight();
    }
    const int columns[] = {labels, values};
    // The minimum applies to the total of the columns, so short texts still give a stamp of at
    // least that content width.
    const int total = std::max(geometry::kMinObjectSize, geometry::columnGroupTotal(columns));
    return {geometry::boxWidth(total), geometry::boxHeight(content, 1)};
}

} // namespace zdm::measure
