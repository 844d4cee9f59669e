/*
 * Keeps the canvas in step with the model: entities become boxes, relationships become lines, and
 * the stamp becomes a box of label and value rows. Edits go through the editor, whose result names
 * the objects to remove; the remaining ones are then refilled in place. Boxes are built before
 * lines, and the area is fitted and repainted last. The detail level last used for each box is
 * remembered by entity id, so a refresh can keep levels that differ from the general setting.
 */
#include "zdm/diagram/views.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/stamp_box.h"

#include "zdm/edit/model_editor.h"
#include "zdm/measure/box_measure.h"
#include "zdm/model.h"
#include "zdm/ui/message_texts.h"
#include "zdm/ui/model_text.h"

#include <cassert>
#include <unordered_set>

namespace zdm {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// No default case, so that a compiler can warn when a new mark is added; any value not listed
// shows no icon.
RowIcon iconOf(measure::RowMark mark) {
    switch (mark) {
    case measure::RowMark::Key:
        return RowIcon::Key;
    case measure::RowMark::NotNull:
        return RowIcon::NotNull;
    case measure::RowMark::None:
        break;
    }
    return RowIcon::None;
}

} // namespace

// Converts the measured texts to what the canvas takes, without choosing any content itself. Rows
// and paragraph have separate flags, so a section can exist although it is empty.
EntityBoxContent entityBoxContent(const Entity& entity, ViewMode view_mode, DetailLevel level) {
    const measure::EntityBoxText text = measure::entityBoxText(entity, view_mode, level);
    EntityBoxContent content;
    content.level = level;
    content.title = fromUtf8(text.title);
    content.has_rows = text.has_rows;
    for (const measure::EntityBoxText::Row& row : text.rows)
        content.rows.push_back({fromUtf8(row.text), row.foreign_key, iconOf(row.mark)});
    content.has_paragraph = text.has_paragraph;
    content.paragraph = fromUtf8(text.paragraph);
    return content;
}

std::vector<std::pair<QString, QString>> stampRows(const Model& model) {
    std::vector<std::pair<QString, QString>> rows;
    for (const auto& [label, value] : measure::stampRowTexts(model))
        rows.emplace_back(fromUtf8(label), fromUtf8(value));
    return rows;
}

// Delegates to the drawing constructor and then adds the editor, which the editing methods need.
DiagramView::DiagramView(ModelEditor& editor, Canvas& canvas, ViewSettings& settings,
                         const DiagramFonts& fonts)
    : DiagramView(editor.model(), canvas, settings, fonts) {
    editor_ = &editor;
}

DiagramView::DiagramView(const Model& model, Canvas& canvas, ViewSettings& settings,
                         const DiagramFonts& fonts)
    : model_(model), canvas_(canvas), settings_(settings), fonts_(fonts) {}

ModelEditor& DiagramView::editor() const {
    assert(editor_ && "a view that only draws makes no edits");
    return *editor_;
}

// A box that was never built has no entry and follows the general setting.
DetailLevel DiagramView::boxLevel(std::int16_t entity_id) const {
    const auto found = box_levels_.find(entity_id);
    return found == box_levels_.end() ? settings_.detail_level : found->second;
}

void DiagramView::removeObjects(const EditResult& result) {
    for (const RemovedObject& o : result.removed_objects) {
        const bool entity = o.kind == RemovedObject::Entity;
        // The remembered level goes with the entity; otherwise a later entity given the same id
        // would inherit it.
        if (entity) box_levels_.erase(o.id);
        canvas_.removeObject(entity ? ObjectKind::Entity : ObjectKind::Line, o.id);
    }
}

// Moves existing objects to the model's positions without rebuilding their contents; anything that
// has no object on the canvas is passed over.
void DiagramView::placeObjects() {
    for (int i = 0; i < model().entityCount(); ++i) {
        const Entity* e = model().entityAt(i);
        if (DiagramObject* box = canvas_.findObject(ObjectKind::Entity, e->id))
            box->setCanvasPosition(e->x, e->y);
    }
    for (int i = 0; i < model().relationshipCount(); ++i) {
        const Relationship* r = model().relationshipAt(i);
        DiagramObject* junction = canvas_.findObject(ObjectKind::Line, r->id);
        // A negative coordinate in the model leaves the junction where it is.
        if (junction && r->x >= 0 && r->y >= 0) junction->setCanvasPosition(r->x, r->y);
    }
    if (DiagramObject* stamp = canvas_.findObject(ObjectKind::Stamp, STAMP_ID))
        stamp->setCanvasPosition(model().stamp.x, model().stamp.y);
    // Routing waits until everything has moved, so that no connection is drawn to a position that
    // is about to change.
    for (DiagramObject* object : canvas_.objects())
        object->routeConnections();
    repaintCanvas();
}

// Rebuilds all objects from the current model. Entities that had a box before keep their level,
// while those new to the canvas take the general setting, even if an old entry for their id
// remains.
void DiagramView::replaceDiagram() {
    std::unordered_set<int> shown;
    // This copy of the list stays intact while the loop below removes objects from the canvas.
    const std::vector<DiagramObject*> objects = canvas_.objects();
    for (const DiagramObject* object : objects)
        if (object->kind() == ObjectKind::Entity) shown.insert(object->identifier());
    for (DiagramObject* object : objects)
        canvas_.removeObject(object->kind(), object->identifier());
    for (int i = 0; i < model().entityCount(); ++i) {
        const Entity* e = model().entityAt(i);
        rebuildEntityBox(i, false, shown.count(e->id) ? boxLevel(e->id) : settings_.detail_level);
    }
    for (int i = 0; i < model().relationshipCount(); ++i)
        addRelationshipLine(i, false);
    buildStampBox(false);
    repaintCanvas();
}

// Collects the sizes an arrangement needs. The size function refers to the canvas and reads it
// when called, so the request must not outlive the canvas.
layout::ModelRequest DiagramView::arrangeRequest(const std::vector<std::int16_t>& only) const {
    layout::ModelRequest request;
    request.only = only;
    const Canvas& canvas = canvas_;
    request.entity_size = [&canvas](const Entity& e) {
        const DiagramObject* box = canvas.findObject(ObjectKind::Entity, e.id);
        // An entity without a box counts as 50 by 50.
        return box ? layout::Size{box->objectWidth(), box->objectHeight()} : layout::Size{50, 50};
    };
    if (const DiagramObject* stamp = canvas_.findObject(ObjectKind::Stamp, STAMP_ID))
        request.stamp_size = {stamp->objectWidth(), stamp->objectHeight()};
    return request;
}

void DiagramView::checkViewItems() {
    if (on_view_items_changed) on_view_items_changed();
}

// The area is fitted before the redraw, so that the redraw works with the final extent.
void DiagramView::repaintCanvas() {
    fitArea();
    canvas_.redraw(1);
    canvas_.invalidateVisibleObjects();
}

// In place, the boxes and lines are kept and refilled; otherwise they are added anew. Without a
// given level, an in-place refresh leaves each box at its own level, and a full one sets them all
// to the general setting.
void DiagramView::refreshDiagram(bool inPlace, std::optional<DetailLevel> level) {
    if (!inPlace && !level) level = settings_.detail_level;
    for (int i = 0; i < model().entityCount(); ++i)
        rebuildEntityBox(i, inPlace, level);
    fitArea(); // a junction placing itself stays inside the area of its boxes
    for (int i = 0; i < model().relationshipCount(); ++i)
        addRelationshipLine(i, inPlace);
    buildStampBox(inPlace);
    repaintCanvas();
}

// Takes the furthest right and bottom edges: a box at x = 300 that is 120 wide needs 420 before
// areaExtent() is applied. Starting from zero, an empty canvas asks for the extent of 0.
void DiagramView::fitArea() {
    int right = 0, bottom = 0;
    for (const DiagramObject* object : canvas_.objects()) {
        const QRect r = object->canvasRect();
        right = std::max(right, r.x() + r.width());
        bottom = std::max(bottom, r.y() + r.height());
    }
    canvas_.setAreaSize(geometry::areaExtent(right), geometry::areaExtent(bottom));
}

void DiagramView::rebuildEntityBox(int position, bool inPlace, std::optional<DetailLevel> shown) {
    const Entity* entity = model().entityAt(position);
    if (!entity) return;
    // A passed level wins over the remembered one.
    const DetailLevel level = shown.value_or(boxLevel(entity->id));
    const int id = entity->id;
    // Clearing only the sections keeps the box object itself, along with its position and fill; a
    // new box takes both from the model and the scheme.
    if (inPlace)
        canvas_.clearSections(id);
    else
        canvas_.addEntityBox(id, entity->x, entity->y,
                             colours::toQColor(settings_.scheme().box_fill), true);
    const EntityBoxContent content = entityBoxContent(*entity, settings_.view_mode, level);
    const QColor black = colours::toQColor(colours::kText);
    const int title = canvas_.addSection(id, SectionKind::Title, 1, kTextCentre, fonts_.title_font,
                                         fonts_.title_colour);
    canvas_.addTitleText(id, title, content.title);
    if (content.has_rows) {
        const int rows = canvas_.addSection(id, SectionKind::Rows, int(content.rows.size()),
                                            kTextLeft, fonts_.attribute_font, black);
        const QColor blue = colours::toQColor(colours::kForeignKeyRow);
        for (const BoxRowContent& row : content.rows)
            canvas_.addBoxRow(id, rows, row.text, row.foreign_key ? blue : black, row.icon);
    }
    if (content.has_paragraph) {
        const int paragraph = canvas_.addSection(id, SectionKind::Paragraph, 0, kTextLeft,
                                                 fonts_.attribute_font, black);
        canvas_.setParagraph(id, paragraph, content.paragraph);
    }
    // The layout comes after the last section, because the size of the box depends on all of them.
    canvas_.layoutObject(id);
    // Remembered for the next refresh that passes no level.
    box_levels_[entity->id] = level;
}

// In place, only the line's kind is updated and its junction stays put. A relationship whose line
// is not on the canvas is skipped.
void DiagramView::addRelationshipLine(int position, bool inPlace) {
    const Relationship* r = model().relationshipAt(position);
    if (!r) return;
    if (!inPlace) canvas_.addLineObject(r->id, r->x, r->y, r->parent_id, r->child_id);
    if (LineObject* line = canvas_.findLineObject(r->id))
        line->setRelationshipKind(r->identifying != 0, r->nulls_allowed != 0);
}

// The stamp is never refilled: an in-place refresh removes the old box first and adds a new one,
// which also picks up a changed fill or font.
void DiagramView::buildStampBox(bool replace) {
    if (replace) canvas_.removeObject(ObjectKind::Stamp, STAMP_ID);
    StampBox* stamp = canvas_.addStampBox(STAMP_ID, model().stamp.x, model().stamp.y,
                                          colours::toQColor(settings_.scheme().stamp_fill),
                                          fonts_.attribute_font);
    if (!stamp) return;
    const int group = stamp->addColumnGroup(2);
    if (group < 0) return;
    for (const auto& [label, value] : stampRows(model())) {
        const int row = stamp->addRow(group);
        // When the row limit is reached, the rows added so far are still laid out and shown.
        if (row < 0) break;
        stamp->setCellText(row, 0, label);
        stamp->setCellText(row, 1, value);
    }
    stamp->relayout();
}

void DiagramView::clearModel() {
    clearDiagram(editor().clearModel());
}

// Takes the result of an already cleared model. The stamp is removed separately, since the result
// lists only entities and lines; the view settings then return to physical view at attribute
// level.
void DiagramView::clearDiagram(const EditResult& cleared) {
    removeObjects(cleared);
    canvas_.removeObject(ObjectKind::Stamp, STAMP_ID);
    canvas_.resetScroll();
    settings_.view_mode = ViewMode::Physical;
    settings_.detail_level = DetailLevel::Attribute;
    checkViewItems();
}

// Returns true only if the entity was made and its box added. A full model gets its own message;
// other failures share a general one.
bool DiagramView::createEntityAt(QWidget* window, int x, int y) {
    const EditOutcome created = editor().createEntity(x, y);
    if (created.refusal == EditRefusal::Full) {
        ask({window, MessageIcon::Error, QString::fromLatin1(texts::kTooManyTables)});
        return false;
    }
    if (!created.done) {
        ask({window, MessageIcon::None, QString::fromLatin1(texts::kErrorCreatingTable)});
        return false;
    }
    // The new entity is taken from the end of the model's list, so this relies on createEntity()
    // appending.
    rebuildEntityBox(model().entityCount() - 1, false, settings_.detail_level);
    if (on_modified) on_modified();
    return true;
}

// An unknown id returns false without a question. The entity's names are read for the question
// before the delete, and the pointer must not be used after it.
bool DiagramView::deleteEntity(std::int16_t id, QWidget* window) {
    const Entity* entity = model().findEntity(id);
    if (!entity) return false;
    const QString text = QString::fromLatin1(texts::kDeleteEntity) + QLatin1Char('\n') +
                         fromModelText(entity->logical_name) + QStringLiteral(" (") +
                         fromModelText(entity->physical_name) + QStringLiteral(") ?");
    if (ask({window, MessageIcon::Question, text, MessageButtons::YesNo}) != MessageAnswer::Yes)
        return false;
    removeObjects(editor().deleteEntity(id));
    // The other boxes are refilled as well, at their own levels, so that their contents match the
    // model after the delete.
    refreshDiagram(true);
    if (on_modified) on_modified();
    return true;
}

// Asks once for the whole selection, then deletes one entity after another and refreshes once at
// the end. The modified callback also runs just once.
bool DiagramView::deleteEntities(const std::vector<int>& ids, QWidget* window) {
    const QString text = QString::fromLatin1(texts::kDeleteEntities).arg(ids.size());
    if (ask({window, MessageIcon::Question, text, MessageButtons::YesNo}) != MessageAnswer::Yes)
        return false;
    for (int id : ids)
        removeObjects(editor().deleteEntity(std::int16_t(id)));
    refreshDiagram(true);
    if (on_modified) on_modified();
    return true;
}

bool DiagramView::relationshipAllowed(std::int16_t parent_id, std::int16_t child_id) const {
    return model().relationshipAllowed(parent_id, child_id);
}

} // namespace zdm
