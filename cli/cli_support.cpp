// Shared pieces of the subcommands.
#include "cli_support.h"

#include "zdm/datatypes.h"
#include "zdm/profile.h"
#include "zdm/zer_file.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zdm::cli {

namespace {

constexpr const char* PASSWORD_VARIABLE = "ZDM_PASSWORD";

} // namespace

std::optional<std::string> removePasswordFromEnvironment() {
    char* value = std::getenv(PASSWORD_VARIABLE);
    if (!value) return std::nullopt;
    // On the heap from the start, so that moving it on leaves no copy behind.
    std::optional<std::string> taken(std::in_place);
    std::string& kept = *taken;
    // At least 64 characters exceeds the small buffer that common std::string implementations keep
    // inside the object. An 8-character password would otherwise sit in that buffer, and each move
    // would copy it and leave the bytes behind.
    kept.reserve(std::max<std::size_t>(64, std::strlen(value) + 1));
    kept.assign(value);
    // The whole entry "ZDM_PASSWORD=..." stays where the environment was (and /proc shows it)
    // unless overwritten; that memory is not freed by taking the entry out.
    char* entry = value - std::strlen(PASSWORD_VARIABLE) - 1;
    // Must come before the wipe: unsetenv finds the entry by its name, which the loop below
    // overwrites. `entry` points at the "Z" of the name, computed while `value` was still current.
    unsetenv(PASSWORD_VARIABLE);
    // The volatile writes keep the compiler from dropping stores to memory that is not read again.
    for (char* c = entry; *c; ++c)
        *static_cast<volatile char*>(c) = '\0';
    return taken;
}

void forgetSecret(std::string& secret) {
    // clear() alone only sets the length to zero and leaves the characters in the buffer, so they
    // are overwritten first. An empty secret passes through unchanged, which makes a second call
    // harmless.
    for (char& c : secret)
        *static_cast<volatile char*>(&c) = '\0';
    secret.clear();
}

std::string oneLine(const std::string& message) {
    std::string line;
    for (std::size_t i = 0; i < message.size(); ++i) {
        // Tested before the single line breaks, which would otherwise swallow the two "\n".
        // "Cannot read\n\n- bad header" becomes "Cannot read: bad header"; adding 3 here and 1 in
        // the loop skips the four characters.
        if (message.compare(i, 4, "\n\n- ") == 0) {
            line += ": ";
            i += 3;
        } else if (message[i] == '\n' || message[i] == '\r') {
            // A run of breaks gives one space ("a\r\nb" becomes "a b"), and breaks at the start
            // give none.
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += message[i];
        }
    }
    return line;
}

Model& modelUntilExit() {
    static auto* const models = new std::vector<std::unique_ptr<Model>>;
    // The vector holds pointers, so a reference handed out earlier stays valid when a later call
    // makes the vector grow.
    return *models->emplace_back(std::make_unique<Model>());
}

// Resets the stamp, so a server chosen for the model has to be set after this call.
void useProfile(Model& model) {
    model.setDefaultServerReader(defaultServerReader());
    model.resetStamp();
}

bool openModel(const Invocation& call, Model& model, int* exit_status, std::size_t position) {
    useProfile(model);
    // at() throws when the argument is absent, so a command checks its argument count before
    // calling this.
    const std::string& path = call.positional.at(position);
    std::string message;
    if (loadModel(model, path, LoadMode::Full, &message)) return true;
    *exit_status = call.fail(path + ": " + oneLine(message));
    return false;
}

std::optional<std::string> outputPath(const Invocation& call, int* exit_status) {
    const std::string path = call.value("-o");
    if (!path.empty()) return path;
    *exit_status = call.usage("the output file is missing (-o FILE)");
    return std::nullopt;
}

std::optional<std::string> outputAndModel(const Invocation& call, Model& model, int* exit_status) {
    // The output option is checked first, so a missing "-o" is reported without reading the model.
    auto output = outputPath(call, exit_status);
    if (!output || !openModel(call, model, exit_status)) return std::nullopt;
    return output;
}

bool hasTables(const Invocation& call, const Model& model, int* exit_status) {
    if (model.entityCount() > 0) return true;
    *exit_status = call.fail(call.positional[0] + ": There are no tables in the model.");
    return false;
}

bool applyServerOption(const Invocation& call, Model& model, int* exit_status) {
    if (!call.has("--server")) return true;
    const std::string text = call.value("--server");
    std::int32_t code = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), code);
    // The number must take up the whole text: "12x" parses as 12 but stops at the "x" and is
    // refused, as are an empty value and one too large for 32 bits.
    bool known = result.ec == std::errc() && result.ptr == text.data() + text.size();
    if (!known || !isKnownServer(code)) {
        std::string codes;
        for (const ServerInfo& server : SERVERS)
            codes += (codes.empty() ? "" : ", ") + std::to_string(server.code);
        *exit_status = call.usage("unknown server code '" + text + "' (one of " + codes + ")");
        return false;
    }
    model.stamp.db_server = code;
    return true;
}

int fillStatus(const Invocation& call, const ModelFill& fill) {
    if (fill.complete()) return STATUS_OK;
    call.err << "zdm: " << fillUpSummary(fill) << '\n';
    return STATUS_INCOMPLETE;
}

} // namespace zdm::cli
