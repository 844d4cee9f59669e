// The SQL script generator.
#include "zdm/sql_script.h"

#include "generated_file.h"
#include "sql_dialect.h"

#include <algorithm>

namespace zdm {

namespace {

using generators::SqlDialect;

// Writes one script from a constant model into an open file. The quote_ callback captures this, so
// a copied or moved writer would still call back into the old object. The members are initialised
// in declaration order, and terminator_ reads dialect_, so dialect_ must stay declared before it.
class ScriptWriter {
public:
    ScriptWriter(const Model& model, OutputFile& file)
        : model_(model), file_(file), dialect_(generators::sqlDialect(model.stamp.db_server)),
          terminator_(dialect_.terminator),
          quote_([this](std::string_view text) { return name(text); }) {}

    // All tables and their primary keys come before the first foreign key, because a foreign key
    // may refer to a table that stands later in the store.
    void write() {
        file_.write(model_.add_in.begin_text);
        file_.write("\r\n\r\n");
        for (int e = 0; e < model_.entityCount(); ++e)
            writeTable(*model_.entityAt(e));
        file_.write("\r\n");
        if (dialect_.key_statements) {
            for (int r = 0; r < model_.relationshipCount(); ++r)
                writeForeignKey(*model_.relationshipAt(r));
            file_.write("\r\n\r\n");
        }
        if (dialect_.index_statements) {
            for (int i = 0; i < model_.indexCount(); ++i) {
                const Index& index = *model_.indexAt(i);
                // Primary-key indexes are left out here, as writeTable() puts them beside their
                // table.
                if (!(index.flags & INDEX_PRIMARY)) writeIndex(index);
            }
        }
        file_.write("\r\n\r\n");
        file_.write(model_.add_in.end_text);
    }

private:
    std::string name(std::string_view text) const { return generators::sqlName(dialect_, text); }
    // A null name is treated as an empty one, since a string_view must not be built from a null
    // pointer.
    std::string name(const char* text) const { return name(std::string_view(text ? text : "")); }

    // Limits the stored count to the columns that exist: a count of 3 on an entity with 2 columns
    // gives 2, a negative one gives 0.
    static int keyCount(const Entity& entity) {
        return std::clamp<int>(entity.key_count, 0, entity.attribute_count());
    }

    void writeIndex(const Index& index) {
        const Entity* entity = model_.findEntity(index.entity_id);
        // An index without columns or without its table would give a broken statement.
        if (!entity || index.column_count <= 0) return;
        file_.write(model_.createIndexStatement(&index, terminator_, quote_));
    }

    void writeTable(const Entity& entity) {
        // CREATE TABLE needs at least one column, so an entity without any is skipped.
        if (entity.attribute_count() == 0) return;
        const std::string table = name(entity.physical_name);
        std::string text = "CREATE TABLE " + table + " (\r\n";
        for (int c = 0; c < entity.attribute_count(); ++c) {
            const EntityAttribute& column = *entity.attributeAt(c);
            text += "   " + name(column.physicalName()) + " ";
            text += column.dataTypeText() ? column.dataTypeText() : "";
            text += (column.flags & NN) ? " NOT NULL" : dialect_.null_text;
            if (column.flags & WD) text += dialect_.with_default;
            // The comma depends on what follows: another column or the inline key clause needs
            // one, the closing bracket must not have one.
            if (c + 1 < entity.attribute_count())
                text += ",\r\n";
            else if (dialect_.key_in_create_table && keyCount(entity) > 0)
                text += ",\r\n PRIMARY KEY (" + model_.keyList(&entity, quote_) + ")\r\n";
            else
                text += "\r\n";
        }
        // A terminator such as "\r\ngo" starts with its own line break, which puts "go" alone on
        // the line after the bracket.
        text += ")" + terminator_ + "\r\n\r\n";
        if (dialect_.key_statements && keyCount(entity) > 0) {
            // writeIndex() writes straight to the file, so the pending CREATE TABLE text has to go
            // out first, or the index would precede its table. The buffer is then emptied so that
            // the table is not written twice.
            file_.write(text);
            text.clear();
            if (entity.primary_key) writeIndex(*entity.primary_key);
            text += "ALTER TABLE " + table + dialect_.alter_word + " PRIMARY KEY (" +
                    model_.keyList(&entity, quote_) + ")" + terminator_ + "\r\n\r\n";
        }
        file_.write(text);
    }

    void writeForeignKey(const Relationship& relationship) {
        const Entity* parent = model_.findEntity(relationship.parent_id);
        const Entity* child = model_.findEntity(relationship.child_id);
        // Without a key in the parent there is nothing to reference, and with either table missing
        // the statement could not name both sides.
        if (!parent || !child || keyCount(*parent) == 0) return;
        std::string text = "ALTER TABLE " + name(child->physical_name) + dialect_.alter_word +
                           " FOREIGN KEY " + name(relationship.name) + " (" +
                           model_.foreignKeyList(child, &relationship, quote_) +
                           ")\r\n   REFERENCES " + name(parent->physical_name);
        // The clause is added only where the dialect asks for it; elsewhere the relationship's
        // delete rule does not appear in the script.
        if (dialect_.on_delete) text += std::string(" ON DELETE ") + deleteRule(relationship);
        text += terminator_ + "\r\n";
        file_.write(text);
    }

    // Every value other than SetNull and Cascade is written as RESTRICT.
    static const char* deleteRule(const Relationship& relationship) {
        switch (relationship.on_delete) {
        case SetNull:
            return "SET NULL";
        case Cascade:
            return "CASCADE";
        default:
            return "RESTRICT";
        }
    }

    const Model& model_;
    OutputFile& file_;
    const SqlDialect& dialect_;
    // Held as a std::string so that it can be joined to literals with +, which two plain character
    // pointers do not allow.
    const std::string terminator_;
    const Model::NameFormat quote_;
};

} // namespace

bool writeSqlScript(const Model& model, const std::string& path, std::string* error) {
    OutputFile file = generators::generatedFile(path);
    if (!file.open()) return generators::reportFailure(file, error);
    // Write errors are not checked here: the file remembers the first one, ignores later writes
    // and reports it from close().
    ScriptWriter(model, file).write();
    // The target is replaced only after a successful close. On an early return the file's
    // destructor removes the temporary file.
    if (!file.close() || !file.commit()) return generators::reportFailure(file, error);
    return true;
}

} // namespace zdm
