// The diagram built from the model: what each entity box shows in the current view mode and
// level, the relationship junctions, the stamp box, and the diagram-side edits that need no
// dialog (a new entity at a clicked point, deleting an entity, clearing the model). The
// diagram is rebuilt rather than patched: after an edit every box is emptied and refilled
// in place; after a load or a clear every object is created anew.
#pragma once

#include "zdm/diagram/commands.h"
#include "zdm/diagram/view_mode.h"
#include "zdm/edit/afterwards.h"
#include "zdm/edit/auto_layout.h"
#include "zdm/ui/colours.h"
#include "zdm/ui/fonts.h"
#include "zdm/ui/message_box.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QWidget;

namespace zdm {

class Canvas;
class Model;
class ModelEditor;
struct Entity;

enum class RowIcon;

// ---- box contents (no window needed) ---------------------------------------------------

struct BoxRowContent {
    QString text;
    bool foreign_key = false; // written in blue
    RowIcon icon;
};

struct EntityBoxContent {
    DetailLevel level = DetailLevel::Attribute;
    QString title;
    bool has_rows = false; // attribute level
    std::vector<BoxRowContent> rows;
    bool has_paragraph = false; // definition level
    QString paragraph;
};

// What the box of `entity` shows in the view mode at the level. Texts are converted from code
// page 1250.
EntityBoxContent entityBoxContent(const Entity& entity, ViewMode view_mode, DetailLevel level);

// The seven rows of the stamp box: label and value.
std::vector<std::pair<QString, QString>> stampRows(const Model& model);

// ---- the diagram -----------------------------------------------------------------------

// How the diagram is shown: the view mode, the detail level and the colour scheme.
struct ViewSettings {
    ViewMode view_mode = ViewMode::Physical;
    DetailLevel detail_level = DetailLevel::Attribute;
    bool true_colour = true;
    const colours::ColourScheme& scheme() const { return colours::colourScheme(true_colour); }
};

// The view reads the model and changes it only through the editor. Each box's level is the
// view's own: it is no part of the model, and undo leaves it as it is.
class DiagramView {
public:
    DiagramView(ModelEditor& editor, Canvas& canvas, ViewSettings& settings,
                const DiagramFonts& fonts);
    // A view that only draws the model (a picture): its edits (createEntityAt, deleteEntity,
    // clearModel) must not be called.
    DiagramView(const Model& model, Canvas& canvas, ViewSettings& settings,
                const DiagramFonts& fonts);

    // Called whenever the view changes the model.
    std::function<void()> on_modified;
    // The message boxes of the view's edits.
    MessageFunction ask = showMessageBox;
    // Called after the view mode or level changed, to set the check marks of the menus.
    std::function<void()> on_view_items_changed;

    // The check marks of items 420, 421, 423, 424, 425 of the background menu.
    void checkViewItems();
    // inPlace: the objects exist and are refilled; otherwise they are created. Without a
    // level each box keeps its own in place and takes detail_level when it is created.
    void refreshDiagram(bool inPlace, std::optional<DetailLevel> level = std::nullopt);
    void rebuildEntityBox(int position, bool inPlace,
                          std::optional<DetailLevel> level = std::nullopt);
    // The level the entity's box was last built at (detail_level for one never built).
    DetailLevel boxLevel(std::int16_t entity_id) const;
    void addRelationshipLine(int position, bool inPlace);
    void buildStampBox(bool replace);
    void clearModel();
    // The diagram of a model that was emptied (or replaced): the objects that went, the stamp
    // and the scrolling go, and the view mode and level start anew.
    void clearDiagram(const EditResult& cleared);
    bool createEntityAt(QWidget* window, int x, int y);
    bool deleteEntity(std::int16_t id, QWidget* window);
    // Several entities at once after one question that names their number ("Do you really
    // want to delete the 3 selected entities?"); false when the answer was not Yes.
    bool deleteEntities(const std::vector<int>& ids, QWidget* window);
    bool relationshipAllowed(std::int16_t parent_id, std::int16_t child_id) const;
    // The canvas's area as large as its objects need (geometry::areaExtent).
    void fitArea();
    // Repaints the background, grid and lines and every visible box (the area fitted first).
    void repaintCanvas();
    // The objects of records an edit removed leave the canvas.
    void removeObjects(const EditResult& result);
    // Every object goes to its record's place (after an arrangement or an undo).
    void placeObjects();
    // Every object is made anew from the model (after an undo that brought records back or
    // took them away); boxes that were there keep their own level, the others take the
    // detail level.
    void replaceDiagram();
    // An arrangement of the entities `only` (all when empty) with the sizes of their boxes as
    // drawn now.
    layout::ModelRequest arrangeRequest(const std::vector<std::int16_t>& only) const;

private:
    const Model& model() const { return model_; }
    ModelEditor& editor() const;

    const Model& model_;
    ModelEditor* editor_ = nullptr;
    Canvas& canvas_;
    ViewSettings& settings_;
    const DiagramFonts& fonts_;
    std::unordered_map<std::int16_t, DetailLevel> box_levels_;
};

} // namespace zdm
