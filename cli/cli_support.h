// What several subcommands of `zdm` share: opening a model, a new model, messages.
#pragma once

#include "commands.h"

#include "zdm/model.h"
#include "zdm/model_fill.h"

#include <memory>
#include <optional>
#include <string>

namespace zdm::cli {

// Takes ZDM_PASSWORD out of the environment and wipes its bytes there, so that neither the
// environment of the process nor a core dump shows it; main calls it first of all and hands
// the value (none when there was none) to the run (`Invocation::password`).
std::optional<std::string> removePasswordFromEnvironment();
// The password for a data source: the one the run was handed (once) or, when standard input
// is a terminal, one read from it without echo; else empty.
std::string passwordFor(const Invocation& call, const std::string& user, const std::string& dsn);
// Overwrites a secret before its memory goes back.
void forgetSecret(std::string& secret);

// A message of the program (lines, "\n\n- " before the reason) as one line.
std::string oneLine(const std::string& message);

// A model that takes its settings ("DefaultEngine") from the user's profile.
void useProfile(Model& model);

// A new model that lives until the process ends, which gives its memory back at once: taking
// a model at capacity apart record by record costs a tenth of reading it. It stays reachable
// to the end, so leak checkers see no leak.
Model& modelUntilExit();

// Reads the model file given as the argument at `position` (the first by default) into
// `model`; on failure writes the reader's message and gives false.
bool openModel(const Invocation& call, Model& model, int* exit_status, std::size_t position = 0);

// The "-o" value, or a usage error when it is missing.
std::optional<std::string> outputPath(const Invocation& call, int* exit_status);

// The start of every command that turns a model file into an output: the "-o" value and the
// model read from the first argument; nullopt with the exit status set when either fails.
std::optional<std::string> outputAndModel(const Invocation& call, Model& model, int* exit_status);

// The modeller's refusal of an empty model before a script or a report: false with the
// message "There are no tables in the model." written.
bool hasTables(const Invocation& call, const Model& model, int* exit_status);

// Sets the model's DbServer from "--server CODE"; without the option the model keeps the
// server of the "DefaultEngine" setting (useProfile). A code that is not one of the servers
// is a usage error.
bool applyServerOption(const Invocation& call, Model& model, int* exit_status);

// The fonts that measure a run's boxes, opened on a thread of their own from construction on,
// while the run reads its script or catalogue: fontconfig's start costs as much as reading a
// few hundred tables. The destructor waits for the thread.
class BoxFonts {
public:
    BoxFonts();
    ~BoxFonts();
    BoxFonts(const BoxFonts&) = delete;
    BoxFonts& operator=(const BoxFonts&) = delete;

    struct Opening;

private:
    friend void arrangeReversed(const Invocation& call, Model& model, BoxFonts& fonts);
    std::unique_ptr<Opening> opening_;
};

// After a reverse engineering run, before the model is written: the diagram arranged with
// the boxes measured in `fonts`, unless --keep-grid or the setting "ArrangeAfterReverse"
// keeps the grid (which still gets the stamp clear of the boxes). Without the fonts the grid
// stays and standard error says why.
void arrangeReversed(const Invocation& call, Model& model, BoxFonts& fonts);

// After a reverse engineering run whose model was written: STATUS_OK for a complete fill;
// else the fill-up summary as one line on standard error and STATUS_INCOMPLETE.
int fillStatus(const Invocation& call, const ModelFill& fill);

} // namespace zdm::cli
