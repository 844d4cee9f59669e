// The repository text export.
#include "zdm/text_export.h"

#include "zdm/generated_file.h"

namespace zdm {

namespace {

// Minimum width, not a limit: padded leaves longer text whole, so a 25-character name pushes the
// later columns of its row to the right.
constexpr std::size_t COLUMN_WIDTH = 20;
// Passed to tablesUsing as the longest list it may build; a longer list ends in dots.
constexpr int TABLE_LIST_LENGTH = 200;

void appendPadded(std::string& out, std::string_view text) {
    out += text;
    if (text.size() < COLUMN_WIDTH) out.append(COLUMN_WIDTH - text.size(), ' ');
}

// "%-20s %-20s %s" and CR LF: the first two texts padded to 20 characters, never cut. The
// line is made in `out`, whose room serves every line.
std::string_view line(std::string& out, std::string_view name, std::string_view type,
                      std::string_view tables) {
    out.clear();
    appendPadded(out, name);
    out += ' ';
    appendPadded(out, type);
    out += ' ';
    out += tables;
    out += "\r\n";
    return out;
}

const std::string RULE = std::string(64, '-') + "\r\n";

} // namespace

bool writeTextExport(Model& model, const std::string& path, std::string* error) {
    OutputFile file = generators::generatedFile(path);
    if (!file.open()) return generators::reportFailure(file, error);
    std::string row;
    file.write(line(row, "Physical name", "Datatype", "Tables cross reference"));
    file.write(RULE);
    model.sortAttributesByPhysicalName();
    std::string tables;
    for (int a = 0; a < model.attributeCount(); ++a) {
        const Attribute& attribute = *model.attributeAt(a);
        model.tablesUsing(&attribute, &tables, TABLE_LIST_LENGTH);
        file.write(line(row, attribute.physical_name, attribute.data_type_text, tables));
    }
    file.write(RULE);
    file.write("Total: " + std::to_string(model.attributeCount()) + " attributes\r\n");
    if (!file.close() || !file.commit()) return generators::reportFailure(file, error);
    return true;
}

} // namespace zdm
