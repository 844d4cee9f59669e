// COMMENT ON TABLE and COMMENT ON COLUMN (extended grammar): the text becomes the
// description of the table's entity or the column's attribute.
#include "script_forms.h"

#include "zdm/text_case.h"
#include "zdm/model.h"
#include "zdm/text.h"

#include <string>
#include <vector>

namespace zdm {
namespace {

// The parts of a qualified name (schema.table.column) from the cursor up to " IS ", quoted
// parts kept whole; the cursor ends after IS. Empty when there is no IS.
std::vector<std::string> namePartsBeforeIs(Cursor& cur) {
    std::string_view text = cur.text();
    std::vector<std::string> parts;
    std::size_t start = cur.pos();
    for (std::size_t p = start; p < text.size(); ++p) {
        char c = text[p];
        if (c == '"' || c == '`' || c == '[') {
            std::size_t close = text.find(c == '[' ? ']' : c, p + 1);
            if (close == std::string_view::npos) return {};
            p = close;
        } else if (c == '.' || (c == ' ' && startsWithNoCase(text.substr(p), " is "))) {
            Cursor part(text.substr(start, p - start));
            std::string name;
            if (!part.scanIdentifier(name) || !part.rest().empty()) return {};
            parts.push_back(name);
            start = p + 1;
            if (c == ' ') {
                cur.setPos(p + 4);
                return parts;
            }
        }
    }
    return {};
}

// The text in single quotes ('' standing for one quote), with N or E before it; false for
// anything else (NULL removes a comment, which a new model does not have).
bool readCommentText(Cursor& cur, std::string& text) {
    std::string_view rest = cur.rest();
    std::size_t open = rest.find_first_not_of(' ');
    if (open == std::string_view::npos) return false;
    if ((rest[open] == 'N' || rest[open] == 'E' || rest[open] == 'e') && open + 1 < rest.size())
        ++open;
    if (rest[open] != '\'') return false;
    text.clear();
    for (std::size_t p = open + 1; p < rest.size(); ++p) {
        if (rest[p] != '\'') {
            text.push_back(rest[p]);
        } else if (p + 1 < rest.size() && rest[p + 1] == '\'') {
            text.push_back('\'');
            ++p;
        } else {
            return true;
        }
    }
    return false;
}

SchemaNode* tableNamed(SchemaNode* root, const std::string& name) {
    if (SchemaNode* t = findTable(root, name)) return t;
    for (const auto& t : root->children)
        if (t->kind == TABLE && equalsNoCase(t->name, name)) return t.get();
    return nullptr;
}

SchemaNode* columnNamed(SchemaNode* table, const std::string& name) {
    if (SchemaNode* c = findColumn(table, name)) return c;
    for (const auto& c : table->children)
        if (c->kind == COLUMN && equalsNoCase(c->name, name)) return c.get();
    return nullptr;
}

} // namespace

void setDescription(SchemaNode* node, std::string text) {
    // Cut as the dialogs cut what the user types.
    if (text.size() > static_cast<std::size_t>(MAX_DESCRIPTION_LENGTH))
        text.resize(static_cast<std::size_t>(MAX_DESCRIPTION_LENGTH));
    trimRight(text);
    for (const auto& c : node->children)
        if (c->kind == DESCRIPTION) {
            c->name = text;
            return;
        }
    appendChild(node, DESCRIPTION, text);
}

bool parseCommentOn(StatementContext& ctx, Cursor& cur) {
    cur.setPos(0);
    if (!cur.matchKeyword("comment on ")) return false;
    bool on_table = cur.matchKeyword("table ");
    if (!on_table && !cur.matchKeyword("column ")) return false;
    std::vector<std::string> parts = namePartsBeforeIs(cur);
    std::string text;
    if (parts.size() < (on_table ? 1u : 2u) || !readCommentText(cur, text)) return false;
    SchemaNode* table = tableNamed(ctx.root, on_table ? parts.back() : parts[parts.size() - 2]);
    SchemaNode* node = table && !on_table ? columnNamed(table, parts.back()) : table;
    if (!node) return false;
    setDescription(node, text);
    return true;
}

} // namespace zdm
