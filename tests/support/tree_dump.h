// A readable text of a schema tree for test expectations: one node a line, indented by
// depth, "KIND name" (and "#number" when set).
#pragma once

#include "zdm/schema_tree.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace zdm::test {

inline const char* kindName(int kind) {
    switch (kind) {
    case ROOT:
        return "ROOT";
    case TABLE:
        return "TABLE";
    case COLUMN:
        return "COLUMN";
    case PRIMARY_KEY:
        return "PRIMARY_KEY";
    case INDEX:
        return "INDEX";
    case FOREIGN_KEY:
        return "FOREIGN_KEY";
    case DATA_TYPE:
        return "DATA_TYPE";
    case INDEX_STRUCTURE:
        return "INDEX_STRUCTURE";
    case QUALIFIER:
        return "QUALIFIER";
    case REFERENCED_TABLE:
        return "REFERENCED_TABLE";
    case DELETE_RULE:
        return "DELETE_RULE";
    case FAMILY:
        return "FAMILY";
    case FAMILY_MEMBER:
        return "FAMILY_MEMBER";
    case USER_TYPE:
        return "USER_TYPE";
    case DESCRIPTION:
        return "DESCRIPTION";
    case REJECTED:
        return "REJECTED";
    default:
        return "?";
    }
}

inline void dumpInto(const SchemaNode* node, int depth, std::string& out, bool numbers) {
    for (const auto& c : node->children) {
        out.append(2 * depth, ' ');
        out += kindName(c->kind);
        if (c->hasName()) out += " " + c->name;
        if (numbers && c->number) out += " #" + std::to_string(c->number);
        out += "\n";
        dumpInto(c.get(), depth + 1, out, numbers);
    }
}

inline std::string dumpTree(const SchemaNode* root, bool numbers = false) {
    std::string out;
    dumpInto(root, 0, out, numbers);
    return out;
}

// A folder of this test process alone: test cases run in parallel processes (and other
// builds run the same tests), and each writes a log beside its script.
inline std::filesystem::path testTempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("zdm_reverse_" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace zdm::test
