// The ALTER script of a comparison.
#include "zdm/alter_script.h"

#include "alter_dialect.h"
#include "rename_order.h"
#include "statement_form.h"
#include "table_rebuild.h"

#include "zdm/output_file.h"
#include "zdm/sql_statements.h"

#include <map>
#include <set>

namespace zdm::diff {

namespace {

using generators::SqlStatements;

// Lines of a header or warning: a name can hold no line break that would end the comment.
std::string commentLine(std::string_view text) {
    std::string line = "-- ";
    // The cast matters where char is signed: the bytes of a UTF-8 letter beyond ASCII would be
    // negative there, fall below 0x20 and turn into underscores. A tab or a line break becomes one
    // underscore each.
    for (const char c : text)
        line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '_' : c;
    return line + "\r\n";
}

// Gives an empty text for a missing column or a missing name, since building a std::string from a
// null pointer is undefined.
std::string nameOf(const EntityAttribute* column) {
    return column && column->physicalName() ? column->physicalName() : "";
}

// Builds the script in body_ by steps whose order follows what depends on what: foreign keys go
// before the keys they refer to, the tables change while nothing holds them, then keys and foreign
// keys come back. Table renames divide the names: steps before them write tables through old_sql_,
// steps after them through new_sql_. One writer serves one call of write, because the body, the
// count and the sets only grow.
class AlterWriter {
public:
    // Keeps references to the comparison, its models and the options, so all of them must outlive
    // the writer.
    AlterWriter(const Comparison& comparison, const AlterOptions& options)
        : c_(comparison), options_(options), old_(*comparison.old_model),
          new_(*comparison.new_model), sql_dialect_(generators::sqlDialect(comparison.server)),
          dialect_(alterDialect(comparison.server)), old_sql_(old_, sql_dialect_),
          new_sql_(new_, sql_dialect_) {}

    // Without changes the result is empty, with not even a header. Otherwise the body comes first
    // and the header last, because the header reports left_out_, which is final only when the last
    // step has run.
    std::string write() {
        if (c_.changes.empty()) return {};
        for (const Change& change : c_.changes)
            by_table_[change.new_table].push_back(&change);
        // Has to run before the first step: dropping a key and adding it back happen far apart,
        // and both must go by the same decision.
        planLeftOut();
        section(dialect_.begin);
        dropForeignKeys();
        dropKeysAndIndexes();
        alterTables();
        createTables();
        addKeysAndIndexes();
        addForeignKeys();
        section(dialect_.commit);
        return header() + body_;
    }

private:
    // ---- writing ------------------------------------------------------------------------
    void statement(const std::string& text) { body_ += text + new_sql_.terminator() + "\r\n"; }

    // A form may hold several statements, as SQLite's begin does. Those inside carry their own
    // semicolons, and only the last gets its terminator here.
    void section(const char* text) {
        if (text && *text) statement(text);
    }

    // A statement that may lose data, or that needs one left out: after its warning, written
    // when allowed, else as a comment.
    void guarded(bool write, const std::string& warning, const std::string& text) {
        // The text must bring its own terminators, from terminated() or from the statement
        // generator; unlike statement(), this adds none.
        if (write) {
            body_ += commentLine("WARNING: " + warning);
            body_ += text;
            return;
        }
        // Counts calls, not lines or statements: a whole table rebuild left out adds 1.
        ++left_out_;
        body_ += commentLine("WARNING: " + warning + " (left out)");
        std::size_t start = 0;
        // Each line needs its own comment mark, or the second line of a statement would run. For
        // "A;\r\nB;\r\n" the ends found are 2 and 6 and start moves 0, 4, 8, which ends the loop.
        // Blank lines are skipped, and a last line without a break ends at the size of the text.
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start)
                body_ += commentLine(std::string_view(text).substr(start, end - start));
            start = end + 2;
        }
    }

    std::string terminated(const std::string& text) const {
        return text + new_sql_.terminator() + "\r\n";
    }

    // ---- names ---------------------------------------------------------------------------
    Places tablePlaces(const SqlStatements& sql, const std::string& table) const {
        // The caller chooses the SqlStatements. The literal is made from the name as the
        // statements write it, with its quoting if it has any.
        Places p;
        p.t = sql.name(table);
        p.lt = literal(p.t);
        return p;
    }

    // Uses the names of the new model, so it fits only after the table and its columns have been
    // renamed.
    Places columnPlaces(const std::string& table, const EntityAttribute& column) const {
        Places p = tablePlaces(new_sql_, table);
        p.c = new_sql_.name(column.physicalName());
        p.lc = literal(p.t + "." + p.c);
        return p;
    }

    // The changes of a table of the new model, in their order.
    const std::vector<const Change*>& changesOf(const Entity* new_table) const {
        // A table without changes gets this shared empty list, so that a reference can be
        // returned; find, unlike the index operator, adds no entry to the map.
        static const std::vector<const Change*> none;
        const auto found = by_table_.find(new_table);
        return found == by_table_.end() ? none : found->second;
    }

    // ---- what is left out ------------------------------------------------------------------
    // The NOT NULL rules left out, and the primary keys that need one of them: such a table
    // keeps its old key, and the foreign keys to it stay as they are.
    void planLeftOut() {
        // Decided ahead of the return below, since tables are made again whether or not data may
        // be lost.
        if (*dialect_.rebuild_rename)
            for (const TableMatch& match : c_.tables)
                if (match.old_table && needsRebuild(c_, match.new_table, options_.allow_drop))
                    rebuilt_.insert(match.new_table);
        // With losses allowed the sets below stay empty, so each later lookup in them fails and
        // the statements are written.
        if (options_.allow_drop) return;
        for (const Change& change : c_.changes) {
            const bool added =
                change.kind == ChangeKind::ColumnAdded && !filled(*change.new_column);
            if ((added || change.kind == ChangeKind::ColumnNullChanged) &&
                (change.new_column->flags & NN))
                nullable_.insert(change.new_column);
            if (change.kind == ChangeKind::TableDropped) kept_tables_.insert(change.old_table);
        }
        // A second pass, because nullable_ must be complete: a key change may stand in the list
        // before the change of the column it needs.
        for (const Change& change : c_.changes)
            if (change.kind == ChangeKind::KeyChanged && needsLeftOut(*change.new_table))
                keyless_.insert(change.new_table);
    }

    bool needsLeftOut(const Entity& table) const {
        // The key columns are the first keyCount columns of a table, so the loop stops there.
        for (int k = 0; k < SqlStatements::keyCount(table); ++k)
            if (nullable_.count(table.attributeAt(k))) return true;
        return false;
    }

    // A column the server fills in every row (WITH DEFAULT).
    bool filled(const EntityAttribute& column) const {
        // The flag alone is not enough: where the dialect has no text for the default, the old
        // rows would get no value.
        return (column.flags & WD) && *sql_dialect_.with_default;
    }

    // A foreign key that stays: its table is kept, or the key it refers to stays.
    bool keyStays(const Change& change) const {
        // Asked both when foreign keys are dropped and when they are added. The answers have to
        // agree: a key that was not dropped must not be added a second time. The kind is tested
        // before new_key is read, since a dropped key need not have one.
        if (kept_tables_.count(change.old_table)) return true;
        if (change.kind != ChangeKind::ForeignKeyChanged) return false;
        return keyless_.count(new_.findEntity(change.new_key->parent_id)) > 0;
    }

    // ---- 1. foreign keys that change or go -------------------------------------------------
    void dropForeignKeys() {
        if (*dialect_.rebuild_rename) return; // they go with the tables made again
        std::set<const Relationship*> dropped;
        for (const Change& change : c_.changes) {
            if ((change.kind != ChangeKind::ForeignKeyDropped &&
                 change.kind != ChangeKind::ForeignKeyChanged) ||
                keyStays(change))
                continue;
            dropped.insert(change.old_key);
            statement(fill(dialect_.drop_foreign_key, foreignKeyPlaces(*change.old_key)));
        }
        // The indexes wait until all the foreign keys have gone, because the server refuses to
        // drop an index that a foreign key still uses.
        if (!*dialect_.drop_key_index) return;
        for (const Relationship* key : dropped)
            if (!indexStillUsed(*key, dropped))
                statement(fill(dialect_.drop_key_index, foreignKeyPlaces(*key)));
    }

    Places foreignKeyPlaces(const Relationship& key) const {
        const Entity* child = old_.findEntity(key.child_id);
        Places p = tablePlaces(old_sql_, child ? child->physical_name : "");
        p.k = old_sql_.name(key.name);
        return p;
    }

    // Whether a foreign key that stays has the columns of a dropped one, and so may use the
    // index the server made for that one.
    bool indexStillUsed(const Relationship& key,
                        const std::set<const Relationship*>& dropped) const {
        const Entity* child = old_.findEntity(key.child_id);
        const auto columns = old_.foreignKeyColumns(child, &key);
        // Compared as sets, so the order of the columns does not count: a key on (a, b) matches
        // one on (b, a), but not one on (a) alone.
        const std::set<const EntityAttribute*> own(columns.begin(), columns.end());
        for (int r = 0; r < old_.relationshipCount(); ++r) {
            const Relationship* other = old_.relationshipAt(r);
            if (other->child_id != key.child_id || dropped.count(other)) continue;
            const auto theirs = old_.foreignKeyColumns(child, other);
            if (std::set<const EntityAttribute*>(theirs.begin(), theirs.end()) == own) return true;
        }
        return false;
    }

    // ---- 2. primary keys, then indexes -------------------------------------------------
    void dropKeysAndIndexes() {
        for (const Change& change : c_.changes) {
            // There is nothing to drop where the old table had no key, and a table in keyless_
            // keeps its old one.
            if (change.kind != ChangeKind::KeyChanged ||
                !SqlStatements::keyCount(*change.old_table) || keyless_.count(change.new_table))
                continue;
            Places p = tablePlaces(old_sql_, change.old_table->physical_name);
            // Only the PostgreSQL form names the key through {k}; the other forms do without a
            // name or look it up.
            if (change.old_table->primary_key)
                p.k = old_sql_.name(change.old_table->primary_key->name);
            statement(fill(dialect_.drop_primary_key, p));
        }
        // After the primary keys, because servers such as Oracle refuse to drop an index that
        // enforces a key. An index that can be renamed waits for alterColumns, and the indexes of
        // a table made again go with the old table.
        for (const Change& change : c_.changes) {
            if ((change.kind != ChangeKind::IndexDropped &&
                 (change.kind != ChangeKind::IndexChanged || renamedInPlace(change))) ||
                keyIndexStays(change) || rebuilt_.count(change.new_table))
                continue;
            dropIndex(*change.old_table, *change.old_index);
        }
        // A table that stays because it may not be dropped gives up its indexes, which lose no
        // data: their names may be wanted by the new model (index names are the schema's).
        for (const Entity* table : kept_tables_)
            for (const Index* index : old_.indexesOf(table))
                if (!(index->flags & INDEX_PRIMARY) && index->column_count > 0 &&
                    sql_dialect_.index_statements)
                    dropIndex(*table, *index);
    }

    void dropIndex(const Entity& table, const Index& index) {
        Places p = tablePlaces(old_sql_, table.physical_name);
        p.k = old_sql_.name(index.name);
        statement(fill(dialect_.drop_index, p));
    }

    // An index (or a key named after its index) that takes its new name without being made
    // again.
    bool renamedInPlace(const Change& change) const {
        // The drop, rename and add steps all ask this, so a changed index is either renamed or
        // dropped and made again, not both. For a named key the answer is true even if rename_key
        // is empty: the server then keeps no such name and renameIndex writes nothing.
        if (!change.rename_only) return false;
        const bool key = (change.new_index->flags & INDEX_PRIMARY) && sql_dialect_.named_key;
        return key || *dialect_.rename_index;
    }

    bool keyIndexStays(const Change& change) const {
        return change.old_index && (change.old_index->flags & INDEX_PRIMARY) &&
               keyless_.count(change.new_table);
    }

    // ---- 3. the tables: drops, renames, columns ------------------------------------------
    void alterTables() {
        // Drops come before renames, so that a renamed or new table can take the name of one that
        // went.
        for (const Change& change : c_.changes)
            if (change.kind == ChangeKind::TableDropped)
                guarded(options_.allow_drop,
                        "drops the table " + change.old_table->physical_name + " and its rows",
                        terminated("DROP TABLE " + old_sql_.name(change.old_table->physical_name)));
        renameTables();
        for (const TableMatch& match : c_.tables)
            if (match.old_table) alterColumns(match);
    }

    void renameTables() {
        std::vector<Rename> renames;
        for (const Change& change : c_.changes)
            if (change.kind == ChangeKind::TableRenamed)
                renames.push_back(
                    {change.old_table->physical_name, change.new_table->physical_name});
        // The order counts when names are passed on: with A to B and B to C, B must become C
        // before A can take its name.
        for (const Rename& rename : orderedRenames(renames)) {
            Places p = tablePlaces(old_sql_, rename.from);
            p.n = new_sql_.name(rename.to);
            // The bare name, not the quoted one: sp_rename takes it as it stands, and brackets in
            // it would become part of the new name.
            p.ln = literal(rename.to);
            statement(fill(dialect_.rename_table, p));
        }
    }

    void alterColumns(const TableMatch& match) {
        const std::string& table = match.new_table->physical_name;
        // Renames first: they carry the new names into what refers to the columns.
        renameColumns(match);
        // The rebuild covers the remaining column changes of the table at once, so altering them
        // one by one as well would apply them twice. The column renames above are written even if
        // the rebuild is left out.
        if (rebuilt_.count(match.new_table)) {
            rebuildTable(match);
            return;
        }
        // The order of the list matters for a column with two changes: its retyping has to come
        // before its NULL change, because retypeColumn restates the old NULL rule and
        // nullStatement relies on the type retypeColumn recorded.
        for (const Change* each : changesOf(match.new_table)) {
            const Change& change = *each;
            switch (change.kind) {
            case ChangeKind::ColumnAdded:
                addColumn(table, change);
                break;
            case ChangeKind::ColumnRetyped:
                retypeColumn(table, change);
                break;
            case ChangeKind::ColumnNullChanged:
                changeNull(table, change);
                break;
            case ChangeKind::ColumnDropped:
                dropColumn(table, change);
                break;
            case ChangeKind::IndexChanged:
                if (renamedInPlace(change)) renameIndex(table, change);
                break;
            default:
                break;
            }
        }
    }

    void rebuildTable(const TableMatch& match) {
        const std::string text = rebuildStatements(match, new_sql_, dialect_.rebuild_rename);
        // One destructive change holds back the whole rebuild, as its statements work only
        // together. If a table gains one column and loses another, neither change is made unless
        // dropping is allowed.
        bool loses = false;
        for (const Change* change : changesOf(match.new_table))
            loses = loses || change->destructive;
        if (!loses || options_.allow_drop) {
            body_ += text;
            return;
        }
        guarded(false,
                "making " + match.new_table->physical_name +
                    " again with its new columns may lose data",
                text);
    }

    void renameColumns(const TableMatch& match) {
        std::vector<Rename> renames;
        for (const Change* change : changesOf(match.new_table))
            if (change->kind == ChangeKind::ColumnRenamed)
                renames.push_back({nameOf(change->old_column), nameOf(change->new_column)});
        for (const Rename& rename : orderedRenames(renames)) {
            // The table already has its new name here, while the column still has its old one.
            Places p = tablePlaces(new_sql_, match.new_table->physical_name);
            p.c = new_sql_.name(rename.from);
            p.n = new_sql_.name(rename.to);
            p.ln = literal(rename.to);
            p.lc = literal(p.t + "." + p.c);
            // Only the MySQL form, CHANGE {c} {d}, needs the whole definition, which carries the
            // new name itself. If no column of the new table has the target name, {d} stays empty.
            const EntityAttribute* column = columnNamed(match, rename.to);
            if (column) p.d = new_sql_.columnDefinition(*column);
            statement(fill(dialect_.rename_column, p));
        }
    }

    static const EntityAttribute* columnNamed(const TableMatch& match, const std::string& name) {
        for (int c = 0; c < match.new_table->attribute_count(); ++c)
            if (nameOf(match.new_table->attributeAt(c)) == name)
                return match.new_table->attributeAt(c);
        return nullptr;
    }

    void addColumn(const std::string& table, const Change& change) {
        // Rows already there have no value for a new column unless the server fills it. So a NOT
        // NULL column without a default takes two statements: the column is added without the
        // rule, and the rule follows as a guarded one. planLeftOut makes the same test, which
        // keeps nullable_ in step with what is left out here.
        const bool whole = filled(*change.new_column);
        Places p = columnPlaces(table, *change.new_column);
        p.d = new_sql_.columnDefinition(*change.new_column, !whole);
        statement(fill(dialect_.add_column, p));
        if (!whole && (change.new_column->flags & NN))
            setNotNull(table, *change.new_column, "the rows there hold no value for it");
    }

    void retypeColumn(const std::string& table, const Change& change) {
        Places p = columnPlaces(table, *change.new_column);
        p.y = new_sql_.columnType(*change.new_column);
        // A server that restates the column keeps its NULL rule as it is until it changes.
        p.null_text = (change.old_column->flags & NN) ? " NOT NULL" : " NULL";
        const std::string text = terminated(fill(dialect_.retype_column, p));
        if (!change.destructive) {
            body_ += text;
            return;
        }
        // The retyping will stand as a comment, so the column keeps its old type. If VARCHAR(50)
        // to VARCHAR(20) is left out and the column also loses its NOT NULL, a server that
        // restates the column must be given VARCHAR(50) NULL; with the new type that statement
        // would shorten the column after all.
        if (!options_.allow_drop)
            kept_types_[change.new_column] = old_sql_.columnType(*change.old_column);
        guarded(options_.allow_drop,
                "the type of " + table + "." + nameOf(change.new_column) +
                    " may not hold every value it has",
                text);
    }

    void changeNull(const std::string& table, const Change& change) {
        // Only tightening the rule is guarded, because it can fail on rows that hold NULL.
        // Loosening it loses nothing and is written in any case.
        if (change.new_column->flags & NN) {
            setNotNull(table, *change.new_column, "it may hold NULLs");
            return;
        }
        statement(nullStatement(table, *change.new_column, dialect_.drop_not_null, " NULL"));
    }

    void setNotNull(const std::string& table, const EntityAttribute& column, const char* why) {
        guarded(options_.allow_drop, "NOT NULL on " + table + "." + nameOf(&column) + ": " + why,
                terminated(nullStatement(table, column, dialect_.set_not_null, " NOT NULL")));
    }

    std::string nullStatement(const std::string& table, const EntityAttribute& column,
                              const char* form, const char* restated) const {
        Places p = columnPlaces(table, column);
        // The type the column has by now: its old one when the new one was left out.
        const auto kept = kept_types_.find(&column);
        p.y = kept != kept_types_.end() ? kept->second : new_sql_.columnType(column);
        p.null_text = restated;
        // An empty form means the server changes the rule by restating the column: for SQL Server
        // this gives ALTER COLUMN with the type followed by NOT NULL or NULL.
        return fill(*form ? form : dialect_.retype_column, p);
    }

    void dropColumn(const std::string& table, const Change& change) {
        // The table goes by its new name but the column by its old one, since the new model has no
        // such column to take a name from.
        Places p = tablePlaces(new_sql_, table);
        p.c = new_sql_.name(change.old_column->physicalName());
        guarded(options_.allow_drop,
                "drops the column " + table + "." + nameOf(change.old_column) + " and its values",
                terminated(fill(dialect_.drop_column, p)));
    }

    void renameIndex(const std::string& table, const Change& change) {
        Places p = tablePlaces(new_sql_, table);
        // The index still has its old name, though its table was renamed earlier.
        p.k = new_sql_.name(change.old_index->name);
        p.n = new_sql_.name(change.new_index->name);
        p.ln = literal(change.new_index->name);
        p.lk = literal(p.t + "." + p.k);
        const bool key = (change.new_index->flags & INDEX_PRIMARY) && sql_dialect_.named_key;
        const char* form = key ? dialect_.rename_key : dialect_.rename_index;
        if (*form) statement(fill(form, p));
    }

    // ---- 4. new tables -------------------------------------------------------------------
    void createTables() {
        // Runs after the drops and renames, so that a new table can take a name they gave up.
        for (const Change& change : c_.changes)
            if (change.kind == ChangeKind::TableAdded)
                body_ += new_sql_.createTable(*change.new_table);
    }

    // ---- 5. keys and indexes ---------------------------------------------------------------
    void addKeysAndIndexes() {
        for (const Change& change : c_.changes) {
            if (rebuilt_.count(change.new_table)) continue; // made with the table
            if (change.kind == ChangeKind::TableAdded &&
                new_sql_.hasKeyStatements(*change.new_table)) {
                // For a new table whose key is made apart from CREATE TABLE, the index of the key
                // comes first and the key after it.
                if (change.new_table->primary_key)
                    body_ += new_sql_.createIndex(*change.new_table->primary_key);
                body_ += new_sql_.addPrimaryKey(*change.new_table);
            } else if (change.kind == ChangeKind::KeyChanged &&
                       SqlStatements::keyCount(*change.new_table) > 0) {
                addPrimaryKey(*change.new_table);
            } else if (change.kind == ChangeKind::IndexAdded ||
                       (change.kind == ChangeKind::IndexChanged && !renamedInPlace(change))) {
                addIndex(change);
            }
        }
    }

    void addPrimaryKey(const Entity& table) {
        // The old key of such a table was not dropped in step 2, and a table can have only one
        // primary key, so the new one is written as a comment.
        if (!keyless_.count(&table))
            body_ += new_sql_.addPrimaryKey(table);
        else
            guarded(false,
                    "the primary key of " + table.physical_name +
                        " needs a NOT NULL left out: the old key stays",
                    new_sql_.addPrimaryKey(table));
    }

    void addIndex(const Change& change) {
        const Index& index = *change.new_index;
        // Only the index of a primary key depends on that key; the table's other indexes are made
        // even if the key is left out.
        if (!(index.flags & INDEX_PRIMARY) || !keyless_.count(change.new_table))
            body_ += new_sql_.createIndex(index);
        else
            guarded(false, "the index " + index.name + " belongs to a primary key left out",
                    new_sql_.createIndex(index));
    }

    // ---- 6. foreign keys -------------------------------------------------------------------
    void addForeignKeys() {
        // Comes last because a foreign key needs both its tables and the key it refers to.
        for (const Change& change : c_.changes) {
            if (change.kind != ChangeKind::ForeignKeyAdded &&
                change.kind != ChangeKind::ForeignKeyChanged)
                continue;
            const std::string text = new_sql_.foreignKey(*change.new_key);
            if (text.empty()) continue; // in CREATE TABLE
            // keyStays looks at the parent's key only for changed foreign keys. The second test
            // catches an added one whose parent keeps its old primary key.
            if (!keyStays(change) && !keyless_.count(new_.findEntity(change.new_key->parent_id)))
                body_ += text;
            else
                guarded(false,
                        "the foreign key " + change.new_key->name +
                            " refers to a primary key left out",
                        text);
        }
    }

    // ---- the header ------------------------------------------------------------------------
    std::string header() const {
        std::string text = commentLine("ALTER script from " + options_.old_label + " to " +
                                       options_.new_label + " for " + serverName(c_.server));
        for (const std::string& note : matchNotes(c_))
            text += commentLine(note);
        text += commentLine(std::to_string(c_.changes.size()) +
                            (c_.changes.size() == 1 ? " change:" : " changes:"));
        // Lists the changes whether or not their statements were written. The marks here and the
        // count below can differ: one new NOT NULL key column may leave out the rule, the primary
        // key and a foreign key to it, which counts 3.
        for (const Change& change : c_.changes)
            text += commentLine("  " + changeText(c_, change) +
                                (change.destructive ? " (may lose data)" : ""));
        if (left_out_ == 1)
            text += commentLine("1 statement that may lose data, or needs one that does, is a "
                                "comment below: --allow-drop writes it.");
        else if (left_out_ > 1)
            text += commentLine(std::to_string(left_out_) +
                                " statements that may lose data, or need one that does, are "
                                "comments below: --allow-drop writes them.");
        return text + "\r\n";
    }

    const Comparison& c_;
    const AlterOptions& options_;
    // The models and the SQL dialect must stay declared above old_sql_ and new_sql_: members are
    // initialised in the order of declaration, and those two are built from them.
    const Model& old_;
    const Model& new_;
    const generators::SqlDialect& sql_dialect_;
    const AlterDialect& dialect_;
    const SqlStatements old_sql_;
    const SqlStatements new_sql_;
    std::string body_;
    int left_out_ = 0;
    std::set<const EntityAttribute*> nullable_; // NOT NULL left out
    std::set<const Entity*> keyless_;           // primary key left out
    // Points into the comparison's list of changes, which therefore must not change while the
    // writer works.
    std::map<const Entity*, std::vector<const Change*>> by_table_;
    std::set<const Entity*> rebuilt_;                          // made again
    // Holds tables of the old model, while keyless_ and rebuilt_ hold tables of the new one; a
    // lookup with the wrong side finds nothing.
    std::set<const Entity*> kept_tables_;                      // DROP TABLE left out
    std::map<const EntityAttribute*, std::string> kept_types_; // new type left out
};

} // namespace

// The first note is always there and tells how the tables were matched; the other two depend on
// flags of the comparison. The script's header takes its notes from here.
std::vector<std::string> matchNotes(const Comparison& comparison) {
    std::vector<std::string> notes;
    if (comparison.match == MatchBy::Names)
        notes.push_back("Tables and columns matched by names: a renamed table or column shows "
                        "as dropped and added.");
    else
        notes.push_back("Tables and columns matched by identifiers.");
    if (comparison.nothing_in_common)
        notes.push_back("The models have no table in common: every table is dropped and added.");
    if (comparison.propose_names)
        notes.push_back("Identifiers and names disagree for " +
                        std::to_string(comparison.disagreeing_tables) + " of " +
                        std::to_string(comparison.new_tables) +
                        " tables: the models may have been made separately; compare them by "
                        "names (--match names).");
    return notes;
}

std::string alterScript(const Comparison& comparison, const AlterOptions& options) {
    // Makes a new writer for each call, as a second write on the same one would add to the first
    // body.
    return AlterWriter(comparison, options).write();
}

bool writeAlterScript(const Comparison& comparison, const AlterOptions& options,
                      const std::string& path, std::string* error) {
    // A comparison without changes gives an empty text, which is passed on like any other script.
    // Success or failure is what replaceFile returns.
    return replaceFile(path, alterScript(comparison, options), std::string(), error);
}

} // namespace zdm::diff
