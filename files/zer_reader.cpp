// Reading the bytes of a ".zer" file into a model.
//
// The whole file is parsed and checked first into plain records; only a file that is
// complete and consistent reaches the model. A damaged file is refused with a message that
// names its line (counted from 1 as a text editor shows them, the header being lines 1-2),
// so the model the user had is never mixed with part of a file.
#include "zdm/zer_file.h"

#include "zdm/text.h"
#include "zer_fields.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <unordered_map>

namespace zdm {

namespace {

struct FileColumn {
    std::int16_t attribute_id = 0;
    std::uint16_t flags = 0;
    int reference_count = 0;
    std::int16_t reference_relationship[MAX_REFERENCES] = {};
    std::int16_t reference_parent_attribute[MAX_REFERENCES] = {};
};

// An entity as its line holds it; the texts are views as an attribute's are.
struct FileEntity {
    std::int16_t id = 0;
    std::string_view logical_name, physical_name, description;
    std::int16_t x = 0, y = 0;
    std::vector<FileColumn> columns;
    bool columns_read = false;
};

struct FileStamp {
    std::string project, version, author, company, created, modified;
    std::int32_t db_server = 0;
    std::int16_t x = 0, y = 0;
};

// A repository attribute as its line holds it: the texts are views of the file's bytes (or
// of their decoded copies), made into strings once, by the model.
struct FileAttribute {
    std::int16_t id = 0, parent_id = 0, data_type_id = 0, length = 0, decimals = 0;
    std::string_view logical_name, physical_name, description;
};

// Everything a model file holds, checked.
struct FileImage {
    std::int32_t header_server = 0;
    std::vector<FileAttribute> attributes;
    // Texts whose line breaks were decoded; the attributes' views of them stay valid.
    std::deque<std::string> decoded;
    FileStamp stamp;
    std::vector<FileEntity> entities;
    std::vector<Relationship> relationships;
    std::vector<Index> indexes;
    std::set<std::int16_t> keyed_entities; // entities with a primary-key index in the file
    std::string begin_text, end_text;
};

constexpr const char* CANNOT_OPEN = "Cannot open ZER file\n\n- ";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a text holds a line break as the file writes it (0x01 or 0x02).
bool hasEncodedLineBreak(std::string_view text) {
    return std::memchr(text.data(), '\x01', text.size()) ||
           std::memchr(text.data(), '\x02', text.size());
}

// One record line: fields are taken one after another from fixed widths.
class Fields {
public:
    Fields(std::string_view text, const char* record) : text_(text), record_(record) {}
    // A line that could not be read: every field fails with the reader's message.
    Fields(std::string_view text, const char* record, const std::string& missing)
        : text_(text), record_(record), missing_(missing) {}

    // A decimal number in `width` columns: blanks, an optional minus sign and digits, blanks.
    // The form every writer gives, blanks and digits to the field's end, is read here at
    // once; anything else goes through the whole check of `anyNumber`.
    [[gnu::always_inline]] bool number(int width, const char* field, long long min, long long max,
                                       long long& value) {
        const auto size = static_cast<std::size_t>(width);
        if (!missing_.empty() || text_.size() - pos_ < size || width > 17)
            return anyNumber(width, field, min, max, value);
        const char* p = text_.data() + pos_;
        const char* const end = p + size;
        while (p != end && *p == ' ')
            ++p;
        const bool negative = p != end && *p == '-';
        const char* const digits = p + (negative ? 1 : 0);
        long long v = 0;
        for (p = digits; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) break;
            v = v * 10 + static_cast<long long>(digit);
        }
        if (p != end || p == digits) return anyNumber(width, field, min, max, value);
        v = negative ? -v : v;
        if (v < min || v > max) return anyNumber(width, field, min, max, value);
        pos_ += size;
        value = v;
        return true;
    }
    template <class T>
    bool number(int width, const char* field, long long min, long long max, T& out) {
        long long value = 0;
        if (!number(width, field, min, max, value)) return false;
        out = static_cast<T>(value);
        return true;
    }
    // An identifier: any 16-bit value (the model's counters may have wrapped).
    bool id(int width, const char* field, std::int16_t& out) { return int16(width, field, out); }
    // A 16-bit value in `width` columns.
    bool int16(int width, const char* field, std::int16_t& out) {
        return number(width, field, std::max<long long>(INT16_MIN, zer::fieldMin(width)),
                      std::min<long long>(INT16_MAX, zer::fieldMax(width)), out);
    }
    // "%3d%s": the length, then exactly that many bytes as they stand.
    bool counted(const char* field, std::string_view& out) {
        long long length = 0;
        if (!number(3, field, 0, zer::COUNTED_MAX, length)) return false;
        return take(static_cast<int>(length), field, out);
    }
    // The same, line breaks decoded.
    bool counted(const char* field, std::string& out) {
        long long length = 0;
        if (!number(3, field, 0, zer::COUNTED_MAX, length)) return false;
        std::string_view part;
        if (!take(static_cast<int>(length), field, part)) return false;
        out.assign(part);
        if (hasEncodedLineBreak(part)) decodeLineBreaks(out);
        return true;
    }
    // A text of fixed width, line breaks decoded.
    bool fixed(int width, const char* field, std::string& out) {
        std::string_view part;
        if (!take(width, field, part)) return false;
        out.assign(part);
        decodeLineBreaks(out);
        return true;
    }
    bool end() {
        if (pos_ != text_.size()) return fail("there is unexpected text after the last field");
        return true;
    }
    const std::string& error() const { return error_; }

private:
    // Any field of `width` columns checked in full: blanks, an optional minus sign and digits,
    // blanks, and the field's range.
    [[gnu::noinline]] bool anyNumber(int width, const char* field, long long min, long long max,
                                     long long& value) {
        std::string_view part;
        if (!take(width, field, part)) return false;
        const char* p = part.data();
        const char* const end = p + part.size();
        while (p != end && *p == ' ')
            ++p;
        const bool negative = p != end && *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        // Up to 17 digits are read; an 18th is out of any field's range.
        const char* const stop = digits + std::min<std::ptrdiff_t>(end - digits, 17);
        long long v = 0;
        for (; p != stop && isDigit(*p); ++p)
            v = v * 10 + (*p - '0');
        if (p != end && isDigit(*p)) return failField(field, " is out of range");
        const bool has_digits = p != digits;
        while (p != end && *p == ' ')
            ++p;
        if (!has_digits || p != end) return failField(field, " is not a number");
        value = negative ? -v : v;
        if (value < min || value > max) return failField(field, " is out of range");
        return true;
    }
    bool take(int width, const char* field, std::string_view& part) {
        if (!missing_.empty()) {
            error_ = missing_;
            return false;
        }
        if (text_.size() - pos_ < static_cast<std::size_t>(width))
            return fail(std::string("the line ends before its ") + field);
        part = text_.substr(pos_, width);
        pos_ += width;
        return true;
    }
    bool fail(std::string what) {
        error_ = std::string(record_) + ": " + what;
        return false;
    }
    // Kept out of line, so that reading a number stays small.
    [[gnu::cold, gnu::noinline]] bool failField(const char* field, const char* what) {
        return fail(std::string(field) + what);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    const char* record_;
    std::string missing_;
    std::string error_;
};

// The identifiers of one kind of record seen so far: one bit for each of the 65536 values.
class IdSet {
public:
    // False when the identifier was there already.
    bool insert(std::int16_t id) {
        const auto bit = static_cast<std::uint16_t>(id);
        if (seen_[bit]) return false;
        seen_[bit] = true;
        return true;
    }

private:
    std::vector<bool> seen_ = std::vector<bool>(1u << 16);
};

class Parser {
public:
    explicit Parser(std::string_view bytes) : bytes_(bytes) {}

    // Header and repository; in full mode also the rest of the file.
    bool parse(LoadMode mode, FileImage& image) {
        if (!header(image)) return false;
        if (!attributes(image)) return false;
        if (mode == LoadMode::RepositoryOnly) return true;
        return stamp(image) && entities(image) && columns(image) && relationships(image) &&
               indexes(image) && addInText("begin text", image.begin_text) &&
               addInText("end text", image.end_text) && finished();
    }
    const std::string& message() const { return message_; }

private:
    bool header(FileImage& image) {
        if (bytes_.substr(0, 4) != "ZER ") {
            message_ = std::string(CANNOT_OPEN) + "the file is not a Zorvu Data Modeller model.";
            return false;
        }
        if (bytes_.size() < zer::HEADER_SIZE) return damaged("the file ends inside its header");
        // Refused when the version's first character is above "2", or equal and its third
        // character is above the third of "2.21".
        std::string version(bytes_.substr(4, 10));
        trimRight(version);
        const std::string ours = ZER_VERSION;
        const char first = version.empty() ? '\0' : version[0];
        const char third = version.size() > 2 ? version[2] : '\0';
        if (first > ours[0] || (first == ours[0] && third > ours[2])) {
            message_ = MSG_LATER_VERSION;
            return false;
        }
        Fields code(bytes_.substr(15, 6), "header");
        if (!code.number(6, "database server code", zer::fieldMin(6), zer::fieldMax(6),
                         image.header_server))
            image.header_server = 0; // only a repository import needs it
        advance(zer::HEADER_SIZE);
        return true;
    }

    bool attributes(FileImage& image) {
        int count = 0;
        if (!countLine("attribute count", MAX_ATTRIBUTES, count)) return false;
        image.attributes.reserve(count);
        for (int i = 0; i < count; ++i) {
            FileAttribute a;
            Fields f = line("attribute");
            if (!f.id(5, "identifier", a.id) || !f.int16(5, "parent identifier", a.parent_id) ||
                !f.counted("logical name", a.logical_name) ||
                !f.counted("physical name", a.physical_name) ||
                !f.int16(5, "data type identifier", a.data_type_id) ||
                !f.int16(3, "length", a.length) || !f.int16(1, "decimal places", a.decimals) ||
                !f.counted("description", a.description) || !f.end())
                return damaged(f.error());
            if (!attribute_ids_.insert(a.id))
                return damaged("attribute: its identifier is used twice");
            if (hasEncodedLineBreak(current_)) // a line without one has texts without one
                for (std::string_view* text : {&a.logical_name, &a.physical_name, &a.description})
                    *text = decoded(*text, image);
            a.physical_name = withoutTrailingBlanks(a.physical_name);
            image.attributes.push_back(a);
        }
        return true;
    }

    // A text with its line breaks decoded: the text itself when it has none.
    static std::string_view decoded(std::string_view text, FileImage& image) {
        if (!hasEncodedLineBreak(text)) return text;
        std::string& copy = image.decoded.emplace_back(text);
        decodeLineBreaks(copy);
        return copy;
    }

    bool stamp(FileImage& image) {
        FileStamp& s = image.stamp;
        Fields f = line("stamp");
        if (!f.fixed(zer::STAMP_TEXT_WIDTH, "project", s.project) ||
            !f.fixed(zer::STAMP_TEXT_WIDTH, "version", s.version) ||
            !f.fixed(zer::STAMP_TEXT_WIDTH, "author", s.author) ||
            !f.fixed(zer::STAMP_TEXT_WIDTH, "company", s.company) ||
            !f.fixed(zer::STAMP_DATE_WIDTH, "created date", s.created) ||
            !f.fixed(zer::STAMP_DATE_WIDTH, "modified date", s.modified) ||
            !f.number(6, "database server code", zer::fieldMin(6), zer::fieldMax(6), s.db_server) ||
            !f.int16(4, "x", s.x) || !f.int16(4, "y", s.y) || !f.end())
            return damaged(f.error());
        // A server this program does not know could be neither offered nor written for.
        if (!isKnownServer(s.db_server)) {
            message_ = std::string(CANNOT_OPEN) + "the model is designed for database server " +
                       std::to_string(s.db_server) + ", which this version does not know.";
            return false;
        }
        // The dates are right-aligned in their columns; the padding is not part of them.
        s.created.erase(0, s.created.find_first_not_of(' '));
        s.modified.erase(0, s.modified.find_first_not_of(' '));
        return true;
    }

    bool entities(FileImage& image) {
        int count = 0;
        if (!countLine("entity count", MAX_ENTITIES, count)) return false;
        image.entities.reserve(count);
        for (int i = 0; i < count; ++i) {
            FileEntity e;
            Fields f = line("entity");
            if (!f.id(5, "identifier", e.id) || !f.counted("logical name", e.logical_name) ||
                !f.counted("physical name", e.physical_name) || !f.int16(4, "x", e.x) ||
                !f.int16(4, "y", e.y) || !f.counted("description", e.description) || !f.end())
                return damaged(f.error());
            if (entity_positions_.count(e.id) != 0)
                return damaged("entity: its identifier is used twice");
            if (hasEncodedLineBreak(current_))
                for (std::string_view* text : {&e.logical_name, &e.physical_name, &e.description})
                    *text = decoded(*text, image);
            e.physical_name = withoutTrailingBlanks(e.physical_name);
            entity_positions_[e.id] = i;
            image.entities.push_back(std::move(e));
        }
        return true;
    }

    bool columns(FileImage& image) {
        for (std::size_t i = 0; i < image.entities.size(); ++i) {
            std::int16_t entity_id = 0;
            int count = 0;
            Fields head = line("column list");
            if (!head.id(5, "entity identifier", entity_id) ||
                !head.number(3, "number of columns", 0, zer::fieldMax(3), count) || !head.end())
                return damaged(head.error());
            const auto found = entity_positions_.find(entity_id);
            if (found == entity_positions_.end())
                return damaged("column list: the entity is not in the file");
            FileEntity& e = image.entities[found->second];
            if (e.columns_read) return damaged("column list: the entity has two column lists");
            if (count > MAX_ENTITY_ATTRIBUTES)
                return tooLarge("table " + std::string(e.physical_name), count, "columns",
                                MAX_ENTITY_ATTRIBUTES, "a table");
            e.columns_read = true;
            e.columns.reserve(count);
            for (int c = 0; c < count; ++c) {
                FileColumn column;
                Fields f = line("column");
                if (!f.id(5, "attribute identifier", column.attribute_id) ||
                    !f.number(2, "flags", 0, PK | FK | NN | WD, column.flags) ||
                    !f.number(1, "number of references", 0, zer::fieldMax(1),
                              column.reference_count))
                    return damaged(f.error());
                if (column.reference_count > MAX_REFERENCES)
                    return tooLarge("column " + attributeName(image, column.attribute_id) +
                                        " of table " + std::string(e.physical_name),
                                    column.reference_count, "references", MAX_REFERENCES,
                                    "a column");
                for (int r = 0; r < column.reference_count; ++r)
                    if (!f.id(5, "relationship identifier", column.reference_relationship[r]) ||
                        !f.id(5, "parent attribute identifier",
                              column.reference_parent_attribute[r]))
                        return damaged(f.error());
                if (!f.end()) return damaged(f.error());
                e.columns.push_back(column);
            }
        }
        return true;
    }

    bool relationships(FileImage& image) {
        int count = 0;
        if (!countLine("relationship count", MAX_RELATIONSHIPS, count)) return false;
        image.relationships.reserve(count);
        for (int i = 0; i < count; ++i) {
            Relationship r;
            Fields f = line("relationship");
            if (!f.id(5, "identifier", r.id) || !f.id(5, "parent entity", r.parent_id) ||
                !f.id(5, "child entity", r.child_id) || !f.int16(4, "x", r.x) ||
                !f.int16(4, "y", r.y) || !f.number(1, "identifying flag", 0, 1, r.identifying) ||
                !f.number(1, "NULLs flag", 0, 1, r.nulls_allowed) ||
                !f.number(1, "delete rule", Restrict, Cascade, r.on_delete) ||
                !f.counted("name", r.name) || !f.counted("description", r.description) || !f.end())
                return damaged(f.error());
            if (entity_positions_.count(r.parent_id) == 0 ||
                entity_positions_.count(r.child_id) == 0)
                return damaged("relationship: its parent or child entity is not in the file");
            if (!relationship_ids_.insert(r.id))
                return damaged("relationship: its identifier is used twice");
            trimRight(r.name);
            image.relationships.push_back(std::move(r));
        }
        return true;
    }

    bool indexes(FileImage& image) {
        int count = 0;
        if (!countLine("index count", MAX_INDEXES, count)) return false;
        image.indexes.reserve(count);
        for (int i = 0; i < count; ++i) {
            Index index;
            long long columns = 0;
            Fields f = line("index");
            if (!f.id(5, "identifier", index.id) ||
                !f.id(5, "entity identifier", index.entity_id) ||
                !f.fixed(zer::INDEX_NAME_WIDTH, "name", index.name) ||
                !f.number(5, "flags", 0, UINT16_MAX, index.flags) ||
                !f.number(5, "number of columns", 1, zer::fieldMax(5), columns))
                return damaged(f.error());
            if (columns > MAX_INDEX_COLUMNS) {
                const auto entity = entity_positions_.find(index.entity_id);
                if (entity == entity_positions_.end())
                    return damaged("index: its entity is not in the file");
                trimRight(index.name);
                return tooLarge("index " + index.name + " of table " +
                                    std::string(image.entities[entity->second].physical_name),
                                columns, "columns", MAX_INDEX_COLUMNS, "an index");
            }
            index.column_count = static_cast<std::int16_t>(columns);
            for (int c = 0; c < index.column_count; ++c)
                if (!f.id(5, "column attribute identifier", index.column_attribute[c]) ||
                    !f.number(5, "descending flag", 0, 1, index.column_descending[c]))
                    return damaged(f.error());
            if (!f.end()) return damaged(f.error());
            if (entity_positions_.count(index.entity_id) == 0)
                return damaged("index: its entity is not in the file");
            if (!index_ids_.insert(index.id)) return damaged("index: its identifier is used twice");
            if ((index.flags & INDEX_PRIMARY) &&
                !image.keyed_entities.insert(index.entity_id).second)
                return damaged("index: its entity has a second primary-key index");
            trimRight(index.name);
            image.indexes.push_back(std::move(index));
        }
        return indexesFit(image);
    }

    // Every entity keeps a primary-key index in the store, an empty one too (the file does
    // not write those), so the store must hold the file's indexes and one more for every
    // entity the file gives none.
    bool indexesFit(const FileImage& image) {
        const std::size_t needed =
            image.indexes.size() + image.entities.size() - image.keyed_entities.size();
        if (needed <= static_cast<std::size_t>(MAX_INDEXES)) return true;
        message_ = std::string(CANNOT_OPEN) + "the model needs " + std::to_string(needed) +
                   " indexes (" + std::to_string(image.indexes.size()) +
                   " in the file and an empty primary-key index for each of " +
                   std::to_string(image.entities.size() - image.keyed_entities.size()) +
                   " tables without one), more than the " + std::to_string(MAX_INDEXES) +
                   " a model can hold.";
        return false;
    }

    // A length line, then exactly that many bytes.
    bool addInText(const char* what, std::string& text) {
        int length = 0;
        const std::size_t available = bytes_.size() - pos_;
        if (!countLine(what, static_cast<long long>(available), length)) return false;
        line_number_ = lf_count_ + 1;
        if (static_cast<std::size_t>(length) > bytes_.size() - pos_)
            return damaged(std::string(what) + ": the file ends inside it");
        text.assign(bytes_.substr(pos_, length));
        advance(length);
        return true;
    }

    // After the end text only line ends or blanks may follow.
    bool finished() {
        const std::size_t rest = bytes_.find_first_not_of(" \t\r\n\x1a", pos_);
        if (rest != std::string_view::npos) {
            advance(rest - pos_);
            line_number_ = lf_count_ + 1;
            return damaged("there is unexpected data after the end of the model");
        }
        return true;
    }

    // "%d": a count line. `what` names it in messages.
    template <class T> bool countLine(const char* what, long long max, T& count) {
        if (!nextLine(what)) return false;
        std::string_view text = current_;
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (text.empty()) return damaged(std::string(what) + ": the line is empty");
        Fields whole(text, what);
        long long value = 0;
        if (!whole.number(static_cast<int>(text.size()), "the value", 0, max, value))
            return damaged(whole.error());
        count = static_cast<T>(value);
        return true;
    }

    // The record line that follows, without its CR LF (a lone LF is taken as well).
    Fields line(const char* record) {
        if (!readLine())
            return Fields({}, record, std::string("the file ends before the ") + record);
        return Fields(current_, record);
    }

    bool nextLine(const char* record) {
        if (!readLine()) return damaged(std::string("the file ends before the ") + record);
        return true;
    }

    bool readLine() {
        line_number_ = lf_count_ + 1;
        if (pos_ >= bytes_.size()) return false;
        const std::size_t lf = bytes_.find('\n', pos_);
        const std::size_t end = lf == std::string_view::npos ? bytes_.size() : lf;
        current_ = bytes_.substr(pos_, end - pos_);
        if (!current_.empty() && current_.back() == '\r') current_.remove_suffix(1);
        // The line holds no line end but its last byte.
        pos_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
        if (lf != std::string_view::npos) ++lf_count_;
        return true;
    }

    void advance(std::size_t count) {
        const std::string_view skipped = bytes_.substr(pos_, count);
        lf_count_ += static_cast<int>(std::count(skipped.begin(), skipped.end(), '\n'));
        pos_ += count;
    }

    // A record larger than the model holds: "table T (line 11) has 201 columns, more than
    // the 200 a table can hold".
    bool tooLarge(const std::string& record, long long count, const char* parts, int limit,
                  const char* holder) {
        message_ = std::string(CANNOT_OPEN) + record + " (line " + std::to_string(line_number_) +
                   ") has " + std::to_string(count) + " " + parts + ", more than the " +
                   std::to_string(limit) + " " + holder + " can hold.";
        return false;
    }

    static std::string attributeName(const FileImage& image, std::int16_t id) {
        for (const FileAttribute& a : image.attributes)
            if (a.id == id) return std::string(a.physical_name);
        return "with attribute " + std::to_string(id);
    }

    bool damaged(const std::string& what) {
        message_ = std::string(CANNOT_OPEN) + "the file is damaged at line " +
                   std::to_string(line_number_) + ": " + what + ".";
        return false;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_number_ = 1; // of the record being read
    int lf_count_ = 0;    // line ends before pos_
    std::string_view current_;
    std::unordered_map<std::int16_t, int> entity_positions_;
    IdSet attribute_ids_, relationship_ids_, index_ids_;
    std::string message_;
};

// Puts a checked file into the model through the model's own operations.
void applyAttributes(Model& model, const FileImage& image) {
    for (const FileAttribute& a : image.attributes)
        model.createAttribute({.id = a.id,
                               .parent_id = a.parent_id,
                               .logical_name = a.logical_name,
                               .physical_name = a.physical_name,
                               .data_type_id = a.data_type_id,
                               .length = a.length,
                               .decimals = a.decimals,
                               .description = a.description});
}

// An index counter that went round (a long session) may have given an entity's fresh
// primary-key index the identifier of an index the file brought afterwards: that entity gets
// a new empty key index with a free identifier.
void keepKeyIndexesApart(Model& model, const FileImage& image,
                         const std::vector<std::int16_t>& file_index_ids) {
    const std::set<std::int16_t> taken(file_index_ids.begin(), file_index_ids.end());
    for (const FileEntity& fe : image.entities) {
        if (image.keyed_entities.count(fe.id) != 0) continue;
        Entity* entity = model.findEntity(fe.id);
        const Index* key = entity ? entity->primary_key : nullptr;
        if (!key || taken.count(key->id) == 0) continue;
        const std::string name = key->name;
        const std::uint16_t flags = key->flags;
        model.createIndex(model.next_index_id, name, fe.id, flags);
    }
}

void applyModel(Model& model, const FileImage& image) {
    model.clearModel();
    applyAttributes(model, image);
    const FileStamp& s = image.stamp;
    model.setStampTexts({.project = s.project,
                         .version = s.version,
                         .author = s.author,
                         .company = s.company,
                         .created = s.created,
                         .modified = s.modified,
                         .db_server = s.db_server,
                         .x = s.x,
                         .y = s.y});

    // The primary-key index that each new entity gets takes an identifier after every index
    // of the file; the ones the file's own key indexes replace are given back at the end, so
    // opening a model spends no index identifiers on them.
    const std::int16_t index_counter = model.next_index_id;
    std::vector<std::int16_t> file_index_ids;
    for (const Index& index : image.indexes)
        file_index_ids.push_back(index.id);
    model.resetIndexCounter(index_counter, file_index_ids);

    for (const FileEntity& e : image.entities)
        model.createEntity(e.id, e.logical_name, e.physical_name, e.x, e.y, e.description);
    for (std::size_t position = 0; position < image.entities.size(); ++position) {
        const FileEntity& fe = image.entities[position];
        Entity* entity = model.entityAt(static_cast<int>(position));
        for (const FileColumn& c : fe.columns) {
            // A column whose attribute is not in the repository is dropped with its references.
            if (!model.addEntityAttribute(entity, c.attribute_id, c.flags, 0, 0)) continue;
            EntityAttribute* column = entity->attributeAt(
                (c.flags & PK) ? entity->key_count - 1 : entity->attribute_count() - 1);
            for (int r = 0; r < c.reference_count; ++r)
                Model::addReference(column, c.reference_relationship[r],
                                    c.reference_parent_attribute[r]);
        }
        // The file's own key index follows; removing the made one first keeps the file's
        // index order in the store.
        if (image.keyed_entities.count(fe.id) != 0 && entity->primary_key)
            model.destroyIndex(model.findIndex(entity->primary_key->id));
    }
    for (const Relationship& r : image.relationships)
        model.createRelationship({.id = r.id,
                                  .parent_id = r.parent_id,
                                  .child_id = r.child_id,
                                  .x = r.x,
                                  .y = r.y,
                                  .identifying = r.identifying,
                                  .nulls_allowed = r.nulls_allowed,
                                  .on_delete = r.on_delete,
                                  .name = r.name,
                                  .description = r.description,
                                  .no_migration = 1});
    for (const Index& fi : image.indexes) {
        Index* index = model.createIndex(fi.id, fi.name, fi.entity_id, fi.flags);
        for (int c = 0; c < fi.column_count; ++c)
            Model::addIndexColumn(index, fi.column_attribute[c], fi.column_descending[c]);
    }
    keepKeyIndexesApart(model, image, file_index_ids);
    model.resetIndexCounter(index_counter);
    model.setBeginText(image.begin_text);
    model.setEndText(image.end_text);
}

} // namespace

bool readModelBytes(Model& model, std::string_view bytes, LoadMode mode, std::string* message) {
    auto refuse = [&](const std::string& text) {
        if (message) *message = text;
        return false;
    };
    if (mode == LoadMode::RepositoryOnly && model.attributeCount() > 0)
        return refuse(MSG_REPOSITORY_NOT_EMPTY);
    FileImage image;
    Parser parser(bytes);
    if (!parser.parse(mode, image)) return refuse(parser.message());
    if (mode == LoadMode::RepositoryOnly) {
        if (image.header_server != model.stamp.db_server) return refuse(MSG_OTHER_SERVER);
        applyAttributes(model, image);
    } else {
        applyModel(model, image);
    }
    if (message) message->clear();
    return true;
}

} // namespace zdm
