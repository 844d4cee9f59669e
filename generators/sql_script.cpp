// The SQL script generator.
#include "zdm/sql_script.h"

#include "table_order.h"
#include "zdm/generated_file.h"
#include "zdm/sql_statements.h"

#include <algorithm>
#include <set>

namespace zdm {

namespace {

using generators::ForeignKeys;

// Writes one script in one pass. It keeps references to the model and the file, so both have to
// outlive it; a second write() would add its notes to those of the first.
class ScriptWriter {
public:
    ScriptWriter(const Model& model, OutputFile& file) : model_(model), file_(file), sql_(model) {}

    // The notes stand at the head of the script, so the table order and the checks that may add
    // one all run before the first byte is written.
    void write() {
        const ForeignKeys foreign_keys = sql_.dialect().foreign_keys;
        const std::vector<const Entity*> tables = tableOrder();
        if (foreign_keys == ForeignKeys::AlterConstraint ||
            foreign_keys == ForeignKeys::InCreateTable)
            noteBrokenForeignKeys();
        // For other servers SqlStatements has no type converter and gives back the model's own
        // type text, so there would be nothing to note.
        if (model_.stamp.db_server & TODAYS_SERVERS) noteConvertedTypes();
        // A limit of 0 means that the dialect sets none; of the rows in the table, MariaDB's alone
        // has one.
        if (sql_.dialect().index_key_bytes > 0) noteLongKeys();
        for (const std::string& note : notes_)
            file_.write("-- " + note + "\r\n");
        file_.write(model_.add_in.begin_text);
        file_.write("\r\n\r\n");
        // createTable has already put the foreign keys inside the table for a dialect with
        // InCreateTable, which is why has_foreign_keys below leaves that case out.
        for (const Entity* entity : tables)
            writeTable(*entity);
        file_.write("\r\n");
        // The foreign keys end with two line breaks, then the indexes; where the indexes come
        // first, they end so instead.
        const bool has_foreign_keys =
            foreign_keys == ForeignKeys::AlterNamed || foreign_keys == ForeignKeys::AlterConstraint;
        // InnoDB needs an index on the columns of a foreign key and makes one if it finds none;
        // with the model's indexes there first, it can use those.
        if (sql_.dialect().indexes_first) {
            writeIndexes();
            file_.write("\r\n\r\n");
            if (has_foreign_keys) writeForeignKeys();
        } else {
            if (has_foreign_keys) {
                writeForeignKeys();
                file_.write("\r\n\r\n");
            }
            writeIndexes();
        }
        file_.write("\r\n\r\n");
        file_.write(model_.add_in.end_text);
    }

    // Complete only after write() has run.
    const std::vector<std::string>& notes() const { return notes_; }

private:
    void writeForeignKeys() {
        // foreignKey gives an empty text for a relationship that lacks a table, has a parent
        // without a key or cannot be written whole, and nothing is added for it.
        for (int r = 0; r < model_.relationshipCount(); ++r)
            file_.write(sql_.foreignKey(*model_.relationshipAt(r)));
    }

    void writeIndexes() {
        if (!sql_.dialect().index_statements) return;
        for (int i = 0; i < model_.indexCount(); ++i) {
            const Index& index = *model_.indexAt(i);
            // The primary key's index is left out here: writeTable writes it where the dialect has
            // key statements, and elsewhere the PRIMARY KEY clause of the table brings its own.
            if (!(index.flags & INDEX_PRIMARY)) file_.write(sql_.createIndex(index));
        }
    }

    void writeTable(const Entity& entity) {
        file_.write(sql_.createTable(entity));
        // False where the key is already inside CREATE TABLE, and for a table without columns or
        // key. A table without columns thus leaves nothing in the script, as createTable is empty
        // for it too.
        if (!sql_.hasKeyStatements(entity)) return;
        // The index goes before the ALTER TABLE that adds the key. A table may have key columns
        // but no index object, and then the key is added alone.
        if (entity.primary_key) file_.write(sql_.createIndex(*entity.primary_key));
        file_.write(sql_.addPrimaryKey(entity));
    }

    // Store order; parents before their children where the dialect needs it, with the
    // tables that a cycle of foreign keys keeps from their place after the others, and a note.
    std::vector<const Entity*> tableOrder() {
        std::vector<const Entity*> tables;
        for (int e = 0; e < model_.entityCount(); ++e)
            tables.push_back(model_.entityAt(e));
        // Of the rows in the dialect table, SQLite's alone asks for parents first; its foreign
        // keys are part of CREATE TABLE and cannot follow later.
        if (!sql_.dialect().parents_first) return tables;
        generators::TableOrder order = generators::parentsFirst(model_);
        if (!order.cycle.empty()) {
            std::string names;
            for (const Entity* entity : order.cycle)
                names += (names.empty() ? "" : ", ") + entity->physical_name;
            notes_.push_back("Foreign keys form a cycle among the tables " + names +
                             ": they follow the others in model order.");
        }
        return order.tables;
    }

    // A column whose type the server does not offer gets the nearest one, which the header
    // names.
    void noteConvertedTypes() {
        // Holds pairs of model type and written type, so a change that many columns share is noted
        // once. The same type written in two ways gives two notes.
        std::set<std::string> noted;
        for (int e = 0; e < model_.entityCount(); ++e) {
            const Entity& entity = *model_.entityAt(e);
            for (int c = 0; c < entity.attribute_count(); ++c) {
                const EntityAttribute& column = *entity.attributeAt(c);
                // The same call that columnDefinition makes, so the note names the type that the
                // script really has.
                const std::string written = sql_.columnType(column);
                const std::string own = column.dataTypeText() ? column.dataTypeText() : "";
                // The order matters: a pair enters the set only when the two texts differ.
                if (written == own || !noted.insert(own + "\n" + written).second) continue;
                const std::string server = serverName(model_.stamp.db_server);
                notes_.push_back(sql_.keyedLongType(column)
                                     ? "Data type " + own + " of key columns written as " +
                                           written + ", as " + server +
                                           " keys no long text or binary column in full."
                                     : "Data type " + own + " written as " + written +
                                           ", the nearest type of " + server + ".");
            }
        }
    }

    // A key longer than the server keys: the server refuses its table, which the header says
    // before the script meets it.
    void noteLongKeys() {
        const int limit = sql_.dialect().index_key_bytes;
        for (int e = 0; e < model_.entityCount(); ++e) {
            const Entity& entity = *model_.entityAt(e);
            // Counts four bytes for each character: a VARCHAR (255) column takes 1020, so three of
            // them make 3060 and fit into 3072, while four make 4080 and get a note. A table
            // without a key counts 0.
            const int bytes = sql_.keyBytes(entity);
            if (bytes > limit)
                notes_.push_back(
                    "The key of table " + entity.physical_name + " takes " + std::to_string(bytes) +
                    " bytes, more than the " + std::to_string(limit) + " bytes " +
                    serverName(model_.stamp.db_server) + " keys: the server refuses the table.");
        }
    }

    // A foreign key whose columns did not all migrate cannot be written whole: it is left
    // out, and the header says so; so it does of a delete rule that the server refuses.
    void noteBrokenForeignKeys() {
        for (int r = 0; r < model_.relationshipCount(); ++r) {
            const Relationship& relationship = *model_.relationshipAt(r);
            const Entity* parent = model_.findEntity(relationship.parent_id);
            const Entity* child = model_.findEntity(relationship.child_id);
            // foreignKey and foreignKeyClause write nothing for these either; they are passed over
            // without a note.
            if (!parent || !child || generators::SqlStatements::keyCount(*parent) == 0) continue;
            const auto columns = model_.foreignKeyColumns(child, &relationship);
            const std::string head =
                "Foreign key " + relationship.name + " of table " + child->physical_name;
            // A null stands for a key column that did not migrate. foreignKeyClause gives up on
            // the same test, so note and script agree. The delete rule is looked at only for a key
            // that is written.
            if (std::find(columns.begin(), columns.end(), nullptr) != columns.end())
                notes_.push_back(head + " left out: not every key column of " +
                                 parent->physical_name + " migrated into it.");
            else if (sql_.setNullRefused(relationship))
                notes_.push_back(head + ": ON DELETE SET NULL written as RESTRICT, as a column "
                                        "of the key does not allow NULL.");
        }
    }

    const Model& model_;
    OutputFile& file_;
    // Built from the model alone: the server in the model's stamp picks the dialect.
    const generators::SqlStatements sql_;
    std::vector<std::string> notes_;
};

} // namespace

// Returns false when the file cannot be opened, closed or committed, with the failure handed to
// reportFailure. `notes` may be null.
bool writeSqlScript(const Model& model, const std::string& path, std::string* error,
                    std::vector<std::string>* notes) {
    OutputFile file = generators::generatedFile(path);
    if (!file.open()) return generators::reportFailure(file, error);
    ScriptWriter writer(model, file);
    writer.write();
    // Copied before the file is closed, so the caller has the notes even when closing or
    // committing fails; when opening fails, its list stays untouched.
    if (notes) *notes = writer.notes();
    // The commit comes after the close, and a failed close skips it.
    if (!file.close() || !file.commit()) return generators::reportFailure(file, error);
    return true;
}

} // namespace zdm
