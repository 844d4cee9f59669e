// Every change the windows and dialogs make to a model goes through one ModelEditor: the
// entities, their columns, the attribute repository, relationships, indexes, the stamp, the
// positions on the diagram, the add-in texts, and clearing, loading and saving the model.
// Each operation returns what must follow it (EditResult); nothing here draws or asks.
//
// Every operation is a member of this class and ends in record(), where the undo history
// takes the change in. A change made while no step is open is a step of its own; between
// beginStep() and the matching endStep() every change joins one step (a command, a dialog
// session, a reverse engineering run). Clearing or loading the model starts the history anew;
// what follows it up to the end of the step (junctions placing themselves while the diagram is
// built) belongs to the new start.
#pragma once

#include "zdm/edit/afterwards.h"
#include "zdm/edit/auto_layout.h"
#include "zdm/edit/undo_history.h"

#include "zdm/model.h"
#include "zdm/retarget.h"
#include "zdm/schema_tree.h"
#include "zdm/zer_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zdm {

struct MultidimDimension;

// Why an operation was refused (EditResult::done false).
enum class EditRefusal {
    None,
    NotFound, // no record with that identifier, or a position outside the list
    Full,     // the store is at its capacity (or a relationship's child cannot take the key)
    Failed,   // the record could not be made
    KeyBlock, // a move would take a column across the border of the key block
    InUse,    // the attribute is used by an entity
    Unchanged // the value asked for is the one the model has
};

struct EditOutcome : EditResult {
    EditRefusal refusal = EditRefusal::None;
};

// One column of an index: the attribute and its direction.
struct IndexColumn {
    std::int16_t attribute_id = 0;
    bool descending = false;
};

class ModelEditor {
public:
    explicit ModelEditor(Model& model) : model_(model) {}
    ModelEditor(const ModelEditor&) = delete;
    ModelEditor& operator=(const ModelEditor&) = delete;

    // Everyone reads the model directly; only the editor changes it.
    const Model& model() const { return model_; }

    // The merged results of every operation since the last call (what a dialog changed).
    EditResult takeChanges();

    // ---- undo and redo ----------------------------------------------------------------
    // From now on the changes are kept for undo, starting from the model as it stands. An
    // editor without a history (a picture being drawn, a test of a dialog) spends nothing on
    // it; the main window keeps one.
    void keepUndoHistory();
    // Steps nest; the outermost endStep() settles the changes into one step.
    void beginStep();
    // A step of a series (a non-zero key, such as the nudges of one selection): it joins the
    // step before it when that one is of the same series and nothing came between.
    void beginStep(std::uint64_t series);
    void endStep();
    bool stepOpen() const { return depth_ > 0; }
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // The model goes back to the state before the latest step, or forward to the state after
    // the next one. Afterwards: the diagram's objects take their places again when the same
    // entities and relationships are there (AFTER_POSITIONS), else they are made anew
    // (AFTER_REPLACE); both refresh the boxes and the stamp. Refused NotFound when there is no
    // such step, Failed when the state could not be read back (the history then starts anew).
    EditOutcome undo();
    EditOutcome redo();
    // The model as it stands is the one in its file (saved, opened, new).
    void markClean();
    bool isClean() const { return history_.isClean(); }
    const UndoHistory& history() const { return history_; }
    // The file the model as it stands belongs to ("" untitled), kept by the history beside
    // each state, so that undo and redo bring back the file of the model they bring back.
    const std::string& file() const { return history_.file(); }
    void setFile(std::string path) { history_.setFile(std::move(path)); }

    // ---- the whole model ------------------------------------------------------------
    // The settings the model reads ("DefaultEngine" for new models), and the stamp reset
    // with them, as at start-up.
    void useProfile(DefaultServerReader reader);
    EditOutcome clearModel();
    // Full: the model as the file holds it; RepositoryOnly: its attributes join this one.
    EditOutcome loadModel(const std::string& path, LoadMode mode, std::string* reason);
    // The writer stamps the MODIFIED date, so a save changes the stamp too.
    EditOutcome saveModel(const std::string& path, std::string* reason);

    // ---- entities --------------------------------------------------------------------
    // "Entity <n>" / "ENT_<n>" from the next entity identifier, at (x, y).
    EditOutcome createEntity(int x, int y);
    EditOutcome changeEntity(std::int16_t id, std::string_view logical_name,
                             std::string_view physical_name, std::string_view description);
    // With its relationships and the columns they migrated into other entities.
    EditOutcome deleteEntity(std::int16_t id);
    EditOutcome moveEntity(std::int16_t id, int x, int y);
    // The model's entity order by physical name, ignoring letter case (for good: lists,
    // scripts and files follow it afterwards).
    EditOutcome sortEntitiesByPhysicalName();

    // ---- columns of an entity ---------------------------------------------------------
    EditOutcome addColumn(std::int16_t entity_id, std::int16_t attribute_id, std::uint16_t flags);
    EditOutcome removeColumn(std::int16_t entity_id, int position);
    // position of the result: where the column is afterwards (a change of PK moves it).
    EditOutcome setColumnFlags(std::int16_t entity_id, int position, std::uint16_t flags);
    // One place up (step -1) or down (+1) inside its block.
    EditOutcome moveColumn(std::int16_t entity_id, int position, int step);
    EditOutcome changeRolename(std::int16_t entity_id, int position, std::int16_t new_attribute_id);

    // ---- the attribute repository -----------------------------------------------------
    EditOutcome createAttribute(std::int16_t parent_id, std::string_view logical_name,
                                std::string_view physical_name, const AttributeType& type,
                                std::string_view description);
    EditOutcome deriveAttribute(std::int16_t id);
    EditOutcome changeAttribute(std::int16_t id, std::string_view logical_name,
                                std::string_view physical_name, const AttributeType& type,
                                std::string_view description);
    EditOutcome setDataType(std::int16_t id, const AttributeType& type);
    EditOutcome deleteAttribute(std::int16_t id); // refused while an entity uses it

    // ---- relationships ------------------------------------------------------------------
    // Not yet placed; a self-join is non-identifying with SetNull asked for.
    EditOutcome createRelationship(std::int16_t parent_id, std::int16_t child_id, bool identifying,
                                   bool self_join);
    EditOutcome changeRelationship(std::int16_t id, bool nulls_allowed, std::int16_t on_delete,
                                   std::string_view name, std::string_view description);
    EditOutcome deleteRelationship(std::int16_t id);
    EditOutcome moveJunction(std::int16_t id, int x, int y);

    // ---- indexes -------------------------------------------------------------------------
    EditOutcome createIndex(std::int16_t entity_id, std::string_view name, std::uint16_t flags);
    EditOutcome addIndexColumn(std::int16_t index_id, std::int16_t attribute_id, bool descending);
    EditOutcome changeIndex(std::int16_t index_id, std::string_view name, std::uint16_t flags);
    EditOutcome deleteIndex(std::int16_t index_id);
    // The index's columns become `columns`, in their order (at most 10). A primary-key index
    // keeps the columns the model gave it: only their order and direction change (KeyBlock
    // refusal for any other set). Refused, the index is left as it was.
    EditOutcome setIndexColumns(std::int16_t index_id, const std::vector<IndexColumn>& columns);

    // ---- the stamp and the add-in texts ---------------------------------------------------
    EditOutcome changeStamp(std::string_view project, std::string_view version,
                            std::string_view author, std::string_view company);
    EditOutcome setDbServer(std::int32_t db_server);
    // Moves the model to the plan's server, every attribute of the plan to its new type, in
    // one step that undo takes back (planRetarget of zdm/retarget.h makes the plan).
    EditOutcome retarget(const RetargetPlan& plan);
    EditOutcome moveStamp(int x, int y);
    EditOutcome setAddInTexts(std::string_view begin_text, std::string_view end_text);

    // ---- reverse engineering ----------------------------------------------------------------
    // The model of a reverse engineering run, built from the run's resolved tree for the
    // DbServer `db_server`, replaces the model as it stands: one change, so that the model
    // before the run is a step back. `left_out` receives what the model could not hold, one
    // line for the user, or "" when it holds everything. The built model belongs to no file;
    // undoing the run brings back the file of the model before.
    EditOutcome buildFromSchema(const SchemaNode* root, std::int32_t db_server,
                                std::string* left_out = nullptr);

    // ---- generated models -----------------------------------------------------------------
    // The star schema of the dimensions (zdm/multidim.h) added to the model as one change;
    // id: the fact table. Refused Failed for a list with a table name the dimension dialog
    // refuses, Full when the stores have no room for all of it; refused, nothing changes.
    EditOutcome generateStarSchema(const std::vector<MultidimDimension>& dimensions);

    // ---- reports that sort the model ---------------------------------------------------------
    // The HTML report (zdm/html_report.h) and the text export (zdm/text_export.h): both sort
    // the model's lists by physical name as they write, for good. Refused Failed when the
    // file could not be written (`reason` says why); what was sorted by then stays sorted.
    EditOutcome writeHtmlReport(const std::string& path, const std::string& data_dir,
                                const std::string& model_file, std::string* reason);
    EditOutcome writeTextExport(const std::string& path, std::string* reason);

    // ---- the arrangement ---------------------------------------------------------------------
    // The entities of `request.only` (all when empty), their junctions and the stamp placed
    // apart (auto_layout.h). Refused Full when the boxes could not all be placed apart: they
    // are placed as well as they go all the same, and the outcome says what must follow.
    EditOutcome arrangeDiagram(const layout::ModelRequest& request);

    // ---- copy and paste ----------------------------------------------------------------
    // The model file form of the entities with their columns, the attributes they use, the
    // relationships among them and their indexes (a copied child keeps the columns of a
    // relationship left behind as plain columns); empty when none of them is in the model.
    std::string copyEntities(const std::vector<std::int16_t>& ids) const;
    // Adds the entities of a copy as new records moved by (dx, dy), in one step: an attribute
    // of the same physical name (letter case aside) is used as it is, any other is created;
    // entity, attribute, index and relationship names that are taken get a suffix ("_2").
    // The outcome's id is the first pasted entity; `pasted` receives them all. Refused
    // Failed for bytes that are no copy, Full when the model cannot take it all.
    EditOutcome pasteEntities(std::string_view bytes, int dx, int dy,
                              std::vector<std::int16_t>* pasted = nullptr);

private:
    EditOutcome record(EditOutcome outcome);
    // The changes since the latest state of the history become a step (or, after a clear, a
    // load, an undo or a redo, part of that state).
    void settle();
    void startHistory();
    // Every record goes (the stamp and the add-in texts start anew); answers what went.
    EditResult emptyModel();
    EditOutcome travel(bool forward);
    struct Paste;
    void pasteRelationships(Paste& paste);
    void pasteIndexes(Paste& paste);
    // A foreign key name that no relationship of the model has yet.
    std::string relationshipName(const std::string& name) const;

    Model& model_;
    EditResult changes_;
    UndoHistory history_;
    int depth_ = 0;
    std::uint64_t series_ = 0;      // of the step open
    std::uint64_t last_series_ = 0; // of the latest step settled
    bool absorb_ = false;
    bool changed_ = false; // an operation changed the model since the last settle()
    bool keep_history_ = false;
};

// A refused operation.
EditOutcome refused(EditRefusal why);

} // namespace zdm
