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
#include <memory>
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

// "00" to "99": two digits of a number at a time.
constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";
static_assert(sizeof DIGIT_PAIRS == 201);

// Fills a buffer with the fields of the file's lines and hands it to the sink whenever it
// runs short of room, so that no field makes a string of its own and a file of any size
// passes through one buffer.
class LineWriter {
public:
    explicit LineWriter(const ModelFileSink& sink)
        : sink_(sink), buffer_(std::make_unique<char[]>(BUFFER_SIZE)) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // "%<width>d", the value held to what the field can show.
    void number(long long value, int width) {
        if (width < 1) return plain(value);
        inField(std::clamp(value, fieldMin(width), fieldMax(width)), width);
    }
    // "%d" without padding (count and length lines).
    void plain(long long value) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        raw(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    }
    // "%3d%s": the length, then the text with its line breaks encoded.
    void counted(std::string_view text) {
        const std::string_view value = text.substr(0, zer::COUNTED_MAX);
        number(static_cast<long long>(value.size()), 3);
        encoded(value);
    }
    // "%-<width>s" or "%<width>s", cut to the width.
    void fixed(std::string_view text, int width, bool right_aligned) {
        const std::string_view value = text.substr(0, static_cast<std::size_t>(width));
        const std::size_t pad = static_cast<std::size_t>(width) - value.size();
        if (right_aligned) blanks(pad);
        encoded(value);
        if (!right_aligned) blanks(pad);
    }
    void end() {
        char* at = room(2);
        at[0] = '\r';
        at[1] = '\n';
        used_ += 2;
    }
    // Bytes as they are (the header, the add-in texts), in pieces the buffer holds.
    void raw(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t piece = std::min(bytes.size(), BUFFER_SIZE);
            std::memcpy(room(piece), bytes.data(), piece);
            used_ += piece;
            bytes.remove_prefix(piece);
        }
    }
    // Hands over what the buffer holds.
    void flush() {
        if (used_ > 0) sink_(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t BUFFER_SIZE = 1 << 16; // more than any field needs

    // A value that fits `width` columns (one or more), right-aligned: the field is blanked,
    // then the digits go in from its right end, two at a time.
    void inField(long long value, int width) {
        const auto size = static_cast<std::size_t>(width);
        char* const start = room(std::max<std::size_t>(size, 8));
        if (size <= 8)
            std::memcpy(start, "        ", 8); // one store; what passes the field is written over
        else
            std::memset(start, ' ', size);
        char* at = start + size;
        const bool negative = value < 0;
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
        for (; magnitude >= 100; magnitude /= 100) {
            at -= 2;
            std::memcpy(at, DIGIT_PAIRS + 2 * (magnitude % 100), 2);
        }
        if (magnitude >= 10) {
            at -= 2;
            std::memcpy(at, DIGIT_PAIRS + 2 * magnitude, 2);
        } else {
            *--at = static_cast<char>('0' + magnitude);
        }
        if (negative) *--at = '-';
        used_ += size;
    }
    // Where `size` more bytes go (at most BUFFER_SIZE).
    char* room(std::size_t size) {
        if (BUFFER_SIZE - used_ < size) flush();
        return buffer_.get() + used_;
    }
    void blanks(std::size_t count) {
        std::memset(room(count), ' ', count);
        used_ += count;
    }
    // The text with its line breaks as 0x01 and 0x02.
    void encoded(std::string_view text) {
        char* const at = room(text.size());
        std::memcpy(at, text.data(), text.size());
        used_ += text.size();
        if (!std::memchr(at, '\r', text.size()) && !std::memchr(at, '\n', text.size())) return;
        for (char* c = at; c != at + text.size(); ++c)
            *c = *c == '\r' ? '\x01' : *c == '\n' ? '\x02' : *c;
    }

    const ModelFileSink& sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

int flag01(long long value) {
    return value != 0 ? 1 : 0;
}

void writeHeader(LineWriter& line, std::int32_t db_server) {
    std::string header(zer::HEADER_SIZE, '*');
    // "ZER %-10s %-6ld": the version and the code left-aligned in their columns.
    std::string start = "ZER " + std::string(ZER_VERSION).substr(0, 10);
    start.append(14 - start.size(), ' ');
    start += ' ';
    const std::string code = decimal(std::clamp<long long>(db_server, fieldMin(6), fieldMax(6)));
    start += code;
    start.append(6 - code.size(), ' ');
    header.replace(0, start.size(), start);
    header.replace(zer::HEADER_SIZE - 4, 4, "\r\n\r\n");
    line.raw(header);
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

void writeAddInText(LineWriter& line, const std::string& text) {
    line.plain(static_cast<long long>(text.size()));
    line.end();
    line.raw(text);
}

} // namespace

void writeModelFile(const Model& model, const ModelFileSink& sink) {
    LineWriter line(sink);
    writeHeader(line, model.stamp.db_server);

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

    writeAddInText(line, model.add_in.begin_text);
    writeAddInText(line, model.add_in.end_text);
    line.flush();
}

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
    writeModelFile(model, [&out](std::string_view bytes) { out += bytes; });
    return out;
}

} // namespace zdm
