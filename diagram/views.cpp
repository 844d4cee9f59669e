#include "views.h"

#include "canvas.h"
#include "entity_box.h"
#include "stamp_box.h"

#include "zdm/model.h"
#include "zdm/text.h"

namespace zdm {

namespace {

QString fromModel(const std::string& text) {
    return QString::fromStdString(cp1250ToUtf8(text));
}
QString fromModel(const char* text) {
    return text ? fromModel(std::string(text)) : QString();
}

} // namespace

EntityBoxContent entityBoxContent(const Entity& entity, int view_mode, int level) {
    EntityBoxContent content;
    content.level = level;
    const bool logical = view_mode == CMD_LOGICAL_VIEW;
    content.title = fromModel(logical ? entity.logical_name : entity.physical_name);
    if (level == CMD_ATTRIBUTE_LEVEL) {
        content.has_rows = true;
        for (const auto& column : entity.attributes) {
            BoxRowContent row;
            row.icon = (column->flags & PK)   ? RowIcon::Key
                       : (column->flags & NN) ? RowIcon::NotNull
                                              : RowIcon::None;
            row.foreign_key = (column->flags & FK) != 0;
            if (logical)
                row.text = fromModel(column->logicalName());
            else
                row.text = fromModel(column->physicalName()) + QStringLiteral(":  ") +
                           fromModel(column->dataTypeText());
            content.rows.push_back(row);
        }
    } else if (level == CMD_DEFINITION_LEVEL) {
        content.has_paragraph = true;
        content.paragraph = entity.description.empty() ? QString::fromLatin1(texts::kNoDescription)
                                                       : fromModel(entity.description);
    }
    return content;
}

std::vector<std::pair<QString, QString>> stampRows(const Model& model) {
    const Stamp& s = model.stamp;
    return {
        {QStringLiteral("PROJECT:"), fromModel(s.project)},
        {QStringLiteral("VERSION:"), fromModel(s.version)},
        {QStringLiteral("DB SERVER:"), fromModel(serverName(s.db_server))},
        {QStringLiteral("AUTHOR:"), fromModel(s.author)},
        {QStringLiteral("COMPANY:"), fromModel(s.company)},
        {QStringLiteral("CREATED:"), fromModel(s.created)},
        {QStringLiteral("MODIFIED:"), fromModel(s.modified)},
    };
}

const colours::ColourScheme& colourScheme(bool true_colour) {
    return true_colour ? colours::kTrueColours : colours::kBasicColours;
}

namespace {
bool g_true_colour = true;
} // namespace

const colours::ColourScheme& activeColourScheme() {
    return colourScheme(g_true_colour);
}

void setActiveColourScheme(bool true_colour) {
    g_true_colour = true_colour;
}

DiagramView::DiagramView(Model& model, Canvas& canvas, AppState& state, const DiagramFonts& fonts)
    : model_(model), canvas_(canvas), state_(state), fonts_(fonts) {}

void DiagramView::checkViewItems() {
    if (on_view_items_changed) on_view_items_changed();
}

void DiagramView::repaintCanvas() {
    canvas_.redraw(1);
    canvas_.invalidateVisibleObjects();
}

void DiagramView::refreshDiagram(bool inPlace, int level) {
    if (!inPlace && level == 0) level = state_.detail_level;
    for (int i = 0; i < model_.entityCount(); ++i)
        rebuildEntityBox(i, inPlace, level);
    for (int i = 0; i < model_.relationshipCount(); ++i)
        addRelationshipLine(i, inPlace);
    buildStampBox(inPlace);
    repaintCanvas();
}

void DiagramView::rebuildEntityBox(int position, bool inPlace, int level) {
    Entity* entity = model_.entityAt(position);
    if (!entity) return;
    if (level == 0) level = entity->display_level;
    const int id = entity->id;
    if (inPlace)
        canvas_.clearSections(id);
    else
        canvas_.addEntityBox(id, entity->x, entity->y,
                             colours::toQColor(colourScheme(state_.true_colour).box_fill), true);
    const EntityBoxContent content = entityBoxContent(*entity, state_.view_mode, level);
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
    canvas_.layoutObject(id);
    entity->display_level = static_cast<std::int16_t>(level);
}

void DiagramView::addRelationshipLine(int position, bool inPlace) {
    if (inPlace) return;
    const Relationship* r = model_.relationshipAt(position);
    if (!r) return;
    canvas_.addLineObject(r->id, r->x, r->y, r->parent_id, r->child_id);
}

void DiagramView::buildStampBox(bool replace) {
    if (replace) canvas_.removeObject(STAMP_ID);
    StampBox* stamp = canvas_.addStampBox(
        STAMP_ID, model_.stamp.x, model_.stamp.y,
        colours::toQColor(colourScheme(state_.true_colour).stamp_fill), fonts_.attribute_font);
    if (!stamp) return;
    const int group = stamp->addColumnGroup(2);
    if (group < 0) return;
    for (const auto& [label, value] : stampRows(model_)) {
        const int row = stamp->addRow(group);
        if (row < 0) break;
        stamp->setCellText(row, 0, label);
        stamp->setCellText(row, 1, value);
    }
    stamp->relayout();
}

void DiagramView::clearModel() {
    for (int i = model_.relationshipCount() - 1; i >= 0; --i)
        canvas_.removeObject(model_.relationshipAt(i)->id);
    for (int i = model_.entityCount() - 1; i >= 0; --i)
        canvas_.removeObject(model_.entityAt(i)->id);
    model_.clearModel();
    canvas_.removeObject(STAMP_ID);
    canvas_.resetScroll();
    state_.view_mode = CMD_PHYSICAL_VIEW;
    state_.detail_level = CMD_ATTRIBUTE_LEVEL;
    checkViewItems();
}

bool DiagramView::createEntityAt(QWidget* window, int x, int y) {
    if (model_.entityCount() >= MAX_ENTITIES) {
        ask({window, MessageIcon::Error, QString::fromLatin1(texts::kTooManyTables)});
        return false;
    }
    const std::int16_t n = model_.next_entity_id;
    const std::string logical = "Entity " + std::to_string(n);
    const std::string physical = "ENT_" + std::to_string(n);
    Entity* entity = model_.createEntity(n, logical, physical, static_cast<std::int16_t>(x),
                                         static_cast<std::int16_t>(y), "");
    if (!entity || model_.entity_store_full) {
        ask({window, MessageIcon::None, QString::fromLatin1(texts::kErrorCreatingTable)});
        return false;
    }
    rebuildEntityBox(model_.entityCount() - 1, false, state_.detail_level);
    if (on_modified) on_modified();
    return true;
}

bool DiagramView::deleteEntity(std::int16_t id, QWidget* window) {
    Entity* entity = model_.findEntity(id);
    if (!entity) return false;
    const QString text = QString::fromLatin1(texts::kDeleteEntity) + QLatin1Char('\n') +
                         fromModel(entity->logical_name) + QStringLiteral(" (") +
                         fromModel(entity->physical_name) + QStringLiteral(") ?");
    if (ask({window, MessageIcon::Question, text, MessageButtons::YesNo}) != MessageAnswer::Yes)
        return false;
    model_.detachRelationships(entity,
                               [this](const Relationship& r) { canvas_.removeObject(r.id); });
    model_.destroyEntity(entity);
    canvas_.removeObject(id);
    refreshDiagram(true, 0);
    if (on_modified) on_modified();
    return true;
}

bool DiagramView::relationshipAllowed(std::int16_t parent_id, std::int16_t child_id) const {
    return model_.relationshipAllowed(parent_id, child_id);
}

} // namespace zdm
