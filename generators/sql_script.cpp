// The SQL script generator.
#include "zdm/sql_script.h"

#include "generated_file.h"
#include "zdm/sql_statements.h"

namespace zdm {

namespace {

class ScriptWriter {
public:
    ScriptWriter(const Model& model, OutputFile& file) : model_(model), file_(file), sql_(model) {}

    void write() {
        file_.write(model_.add_in.begin_text);
        file_.write("\r\n\r\n");
        for (int e = 0; e < model_.entityCount(); ++e)
            writeTable(*model_.entityAt(e));
        file_.write("\r\n");
        if (sql_.dialect().key_statements) {
            for (int r = 0; r < model_.relationshipCount(); ++r)
                file_.write(sql_.foreignKey(*model_.relationshipAt(r)));
            file_.write("\r\n\r\n");
        }
        if (sql_.dialect().index_statements) {
            for (int i = 0; i < model_.indexCount(); ++i) {
                const Index& index = *model_.indexAt(i);
                if (!(index.flags & INDEX_PRIMARY)) file_.write(sql_.createIndex(index));
            }
        }
        file_.write("\r\n\r\n");
        file_.write(model_.add_in.end_text);
    }

private:
    void writeTable(const Entity& entity) {
        file_.write(sql_.createTable(entity));
        if (!sql_.hasKeyStatements(entity)) return;
        if (entity.primary_key) file_.write(sql_.createIndex(*entity.primary_key));
        file_.write(sql_.addPrimaryKey(entity));
    }

    const Model& model_;
    OutputFile& file_;
    const generators::SqlStatements sql_;
};

} // namespace

bool writeSqlScript(const Model& model, const std::string& path, std::string* error) {
    OutputFile file = generators::generatedFile(path);
    if (!file.open()) return generators::reportFailure(file, error);
    ScriptWriter(model, file).write();
    if (!file.close() || !file.commit()) return generators::reportFailure(file, error);
    return true;
}

} // namespace zdm
