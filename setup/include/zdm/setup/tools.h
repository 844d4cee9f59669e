// Running the desktop's own tools (update-mime-database, xdg-user-dir, ...).
#pragma once

#include <string>
#include <vector>

namespace zdm::setup {

struct ToolRun {
    bool found = false; // the program could be started
    int status = -1;    // its exit status; -1 when it did not end normally
    std::string output; // what it wrote to standard output and standard error
};

// Runs `program` (looked up on PATH) with `arguments`, without a shell, and waits for it.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments);

} // namespace zdm::setup
