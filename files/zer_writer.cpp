// Writing a model as the bytes of a ".zer" file.
//
// Every value is written so that it fits its field and reads back as written: numbers are
// held to the range of their field, counted strings to 999 bytes, the stamp texts to their
// columns, and line breaks in any text become the bytes 0x01 and 0x02 so that no record is
// split. An index name longer than its 30 columns is cut to 30 and, when the cut name is
// already taken, ends in "_2", "_3", ... so that the names stay unique.
#include "zdm/zer_file.h"

#include "zdm/text.h"
#include "zer_fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

namespace zdm {

namespace {

using zer::fieldMax;
using zer::fieldMin;

std::string decimal(long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Line breaks in the bytes appended from `start` on become 0x01 and 0x02.
void encodeFrom(std::string& out, std::size_t start) {
    for (std::size_t i = start; i < out.size(); ++i) {
        if (out[i] == '\r')
            out[i] = '\x01';
        else if (out[i] == '\n')
            out[i] = '\x02';
    }
}

// Appends every field straight to the file's bytes: no field makes a string of its own.
class LineWriter {
public:
    explicit LineWriter(std::string& out) : out_(out) {}

    // "%<width>d", the value held to what the field can show.
    void number(long long value, int width) {
        const long long held = std::clamp(value, fieldMin(width), fieldMax(width));
        // Digits from the right end of the field, then the sign, then the blanks before them.
        char field[24];
        char* const end = field + sizeof field;
        char* first = end;
        unsigned long long magnitude = held < 0 ? 0ULL - static_cast<unsigned long long>(held)
                                                : static_cast<unsigned long long>(held);
        do {
            *--first = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (held < 0) *--first = '-';
        while (end - first < width)
            *--first = ' ';
        out_.append(first, static_cast<std::size_t>(end - first));
    }
    // "%d" without padding (count and length lines).
    void plain(long long value) {
        char digits[24];
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    // "%3d%s": the length, then the text with its line breaks encoded.
    void counted(std::string_view text) {
        const std::string_view value = text.substr(0, zer::COUNTED_MAX);
        number(static_cast<long long>(value.size()), 3);
        const std::size_t start = out_.size();
        out_ += value;
        encodeFrom(out_, start);
    }
    // "%-<width>s" or "%<width>s", cut to the width.
    void fixed(std::string_view text, int width, bool right_aligned) {
        const std::string_view value = text.substr(0, static_cast<std::size_t>(width));
        const std::size_t pad = static_cast<std::size_t>(width) - value.size();
        if (right_aligned) out_.append(pad, ' ');
        const std::size_t start = out_.size();
        out_ += value;
        encodeFrom(out_, start);
        if (!right_aligned) out_.append(pad, ' ');
    }
    void end() { out_ += "\r\n"; }

private:
    std::string& out_;
};

int flag01(long long value) {
    return value != 0 ? 1 : 0;
}

void writeHeader(std::string& out, std::int32_t db_server) {
    std::string header(zer::HEADER_SIZE, '*');
    std::string start = "ZER ";
    LineWriter line(start);
    line.fixed(ZER_VERSION, 10, false);
    start += ' ';
    // "%-6ld": the code left-aligned in six columns.
    const std::string code = decimal(std::clamp<long long>(db_server, fieldMin(6), fieldMax(6)));
    start += code;
    start.append(6 - code.size(), ' ');
    header.replace(0, start.size(), start);
    header.replace(zer::HEADER_SIZE - 4, 4, "\r\n\r\n");
    out += header;
}

void writeAttribute(LineWriter& line, const Attribute& a) {
    line.number(a.id, 5);
    line.number(a.parent_id, 5);
    line.counted(a.logical_name);
    line.counted(a.physical_name);
    line.number(a.data_type_id, 5);
    line.number(a.length, 3);
    line.number(a.decimals, 1);
    line.counted(a.description);
    line.end();
}

void writeStamp(LineWriter& line, const Stamp& s) {
    line.fixed(s.project, zer::STAMP_TEXT_WIDTH, false);
    line.fixed(s.version, zer::STAMP_TEXT_WIDTH, false);
    line.fixed(s.author, zer::STAMP_TEXT_WIDTH, false);
    line.fixed(s.company, zer::STAMP_TEXT_WIDTH, false);
    line.fixed(s.created, zer::STAMP_DATE_WIDTH, true);
    line.fixed(s.modified, zer::STAMP_DATE_WIDTH, true);
    line.number(s.db_server, 6);
    line.number(s.x, 4);
    line.number(s.y, 4);
    line.end();
}

void writeEntity(LineWriter& line, const Entity& e) {
    line.number(e.id, 5);
    line.counted(e.logical_name);
    line.counted(e.physical_name);
    line.number(e.x, 4);
    line.number(e.y, 4);
    line.counted(e.description);
    line.end();
}

void writeColumns(LineWriter& line, const Entity& e) {
    line.number(e.id, 5);
    line.number(e.attribute_count(), 3);
    line.end();
    for (const auto& column : e.attributes) {
        const int references = std::clamp<int>(column->reference_count, 0, MAX_REFERENCES);
        line.number(column->attribute_id, 5);
        line.number(column->flags & (PK | FK | NN | WD), 2);
        line.number(references, 1);
        for (int r = 0; r < references; ++r) {
            line.number(column->reference_relationship[r], 5);
            line.number(column->reference_parent_attribute[r], 5);
        }
        line.end();
    }
}

void writeRelationship(LineWriter& line, const Relationship& r) {
    line.number(r.id, 5);
    line.number(r.parent_id, 5);
    line.number(r.child_id, 5);
    line.number(r.x, 4);
    line.number(r.y, 4);
    line.number(flag01(r.identifying), 1);
    line.number(flag01(r.nulls_allowed), 1);
    const bool known_rule = r.on_delete >= Restrict && r.on_delete <= Cascade;
    line.number(known_rule ? r.on_delete : static_cast<std::int16_t>(Restrict), 1);
    line.counted(r.name);
    line.counted(r.description);
    line.end();
}

// The names the index lines carry: a name that does not fit its 30 columns is cut, and a
// cut name that another written index already has (letter case ignored) gets a "_n" ending.
std::map<const Index*, std::string> indexNamesThatFit(const std::vector<const Index*>& indexes) {
    const auto too_long = [](const Index* index) {
        return index->name.size() > static_cast<std::size_t>(zer::INDEX_NAME_WIDTH);
    };
    if (std::none_of(indexes.begin(), indexes.end(), too_long)) return {};
    auto less = [](const std::string& a, const std::string& b) {
        return compareIgnoreCase(a, b) < 0;
    };
    std::set<std::string, decltype(less)> taken(less);
    for (const Index* index : indexes)
        if (index->name.size() <= static_cast<std::size_t>(zer::INDEX_NAME_WIDTH))
            taken.insert(index->name);
    std::map<const Index*, std::string> names;
    for (const Index* index : indexes) {
        if (index->name.size() <= static_cast<std::size_t>(zer::INDEX_NAME_WIDTH)) continue;
        std::string name = index->name.substr(0, zer::INDEX_NAME_WIDTH);
        trimRight(name); // the reader drops trailing blanks; keep the name it will see
        for (int n = 2; taken.count(name) != 0; ++n) {
            const std::string ending = "_" + std::to_string(n);
            name = index->name.substr(0, zer::INDEX_NAME_WIDTH - ending.size()) + ending;
        }
        taken.insert(name);
        names[index] = name;
    }
    return names;
}

void writeIndex(LineWriter& line, const Index& index, std::string_view name) {
    const int columns = std::clamp<int>(index.column_count, 0, MAX_INDEX_COLUMNS);
    line.number(index.id, 5);
    line.number(index.entity_id, 5);
    line.fixed(name, zer::INDEX_NAME_WIDTH, false);
    line.number(index.flags, 5);
    line.number(columns, 5);
    for (int c = 0; c < columns; ++c) {
        line.number(index.column_attribute[c], 5);
        line.number(flag01(index.column_descending[c]), 5);
    }
    line.end();
}

void writeAddInText(std::string& out, const std::string& text) {
    LineWriter line(out);
    line.plain(static_cast<long long>(text.size()));
    line.end();
    out += text;
}

} // namespace

std::string modelFileBytes(const Model& model) {
    std::string out;
    // Room for the usual lengths of every line, so that the bytes are not moved while growing.
    std::size_t columns = 0;
    for (int i = 0; i < model.entityCount(); ++i)
        columns += static_cast<std::size_t>(model.entityAt(i)->attribute_count());
    out.reserve(zer::HEADER_SIZE + 512 + 128 * static_cast<std::size_t>(model.attributeCount()) +
                32 * columns +
                96 * static_cast<std::size_t>(model.entityCount() + model.relationshipCount() +
                                              model.indexCount()));
    LineWriter line(out);
    writeHeader(out, model.stamp.db_server);

    line.plain(model.attributeCount());
    line.end();
    for (int i = 0; i < model.attributeCount(); ++i)
        writeAttribute(line, *model.attributeAt(i));

    writeStamp(line, model.stamp);

    line.plain(model.entityCount());
    line.end();
    for (int i = 0; i < model.entityCount(); ++i)
        writeEntity(line, *model.entityAt(i));
    for (int i = 0; i < model.entityCount(); ++i)
        writeColumns(line, *model.entityAt(i));

    // A relationship or index whose entity is gone means nothing and would make the file
    // unreadable, so it is left out.
    std::vector<const Relationship*> relationships;
    for (int i = 0; i < model.relationshipCount(); ++i) {
        const Relationship* r = model.relationshipAt(i);
        if (model.entityExists(r->parent_id) && model.entityExists(r->child_id))
            relationships.push_back(r);
    }
    line.plain(static_cast<long long>(relationships.size()));
    line.end();
    for (const Relationship* r : relationships)
        writeRelationship(line, *r);

    std::vector<const Index*> indexes;
    for (int i = 0; i < model.indexCount(); ++i) {
        const Index* index = model.indexAt(i);
        if (index->column_count > 0 && model.entityExists(index->entity_id))
            indexes.push_back(index);
    }
    const auto cut_names = indexNamesThatFit(indexes);
    line.plain(static_cast<long long>(indexes.size()));
    line.end();
    for (const Index* index : indexes) {
        const auto cut = cut_names.find(index);
        writeIndex(line, *index, cut != cut_names.end() ? cut->second : index->name);
    }

    writeAddInText(out, model.add_in.begin_text);
    writeAddInText(out, model.add_in.end_text);
    return out;
}

} // namespace zdm
