// The repository text export.
#include "zdm/text_export.h"

#include "zdm/generated_file.h"

namespace zdm {

namespace {

constexpr std::size_t COLUMN_WIDTH = 20;
constexpr int TABLE_LIST_LENGTH = 200;

std::string padded(std::string_view text) {
    std::string result(text);
    if (result.size() < COLUMN_WIDTH) result.resize(COLUMN_WIDTH, ' ');
    return result;
}

// "%-20s %-20s %s" and CR LF: the first two texts padded to 20 characters, never cut.
std::string line(std::string_view name, std::string_view type, std::string_view tables) {
    return padded(name) + ' ' + padded(type) + ' ' + std::string(tables) + "\r\n";
}

const std::string RULE = std::string(64, '-') + "\r\n";

} // namespace

bool writeTextExport(Model& model, const std::string& path, std::string* error) {
    OutputFile file = generators::generatedFile(path);
    if (!file.open()) return generators::reportFailure(file, error);
    file.write(line("Physical name", "Datatype", "Tables cross reference"));
    file.write(RULE);
    model.sortAttributesByPhysicalName();
    std::string tables;
    for (int a = 0; a < model.attributeCount(); ++a) {
        const Attribute& attribute = *model.attributeAt(a);
        model.tablesUsing(&attribute, &tables, TABLE_LIST_LENGTH);
        file.write(line(attribute.physical_name, attribute.data_type_text, tables));
    }
    file.write(RULE);
    file.write("Total: " + std::to_string(model.attributeCount()) + " attributes\r\n");
    if (!file.close() || !file.commit()) return generators::reportFailure(file, error);
    return true;
}

} // namespace zdm
