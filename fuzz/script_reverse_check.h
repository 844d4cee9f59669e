// The property every input of script reverse engineering must keep, shared by the fuzz target
// and the test that replays its corpus: in both grammars and on every server code the script
// is read, resolved and built into a model without harm, and that model writes to a file that
// reads back unchanged.
#pragma once

#include "zdm/datatypes.h"
#include "zdm/model_builder.h"
#include "zdm/reverse_log.h"
#include "zdm/reverse_script.h"
#include "zdm/zer_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zdm {

// Scripts larger than this are cut, as any run cuts them at its own limit.
inline constexpr std::uint64_t kFuzzScriptLimit = 1 << 20;

// Empty when the input behaved; otherwise what went wrong.
inline std::string checkScriptInput(std::string_view bytes) {
    for (const ScriptGrammar grammar : {ScriptGrammar::Extended, ScriptGrammar::Strict})
        for (const std::uint32_t server : {1u, 2u, 4u, 8u, 256u, 524288u}) {
            const std::string run =
                std::string(grammar == ScriptGrammar::Strict ? "strict" : "extended") +
                " grammar, server " + std::to_string(server);
            ReverseLog no_log; // a closed log takes every entry without writing it
            auto root = readAndResolveBytes(bytes, server, grammar, no_log, kFuzzScriptLimit);
            Model model;
            model.stamp.db_server = static_cast<std::int32_t>(server);
            buildModelFromSchema(model, root.get());
            freeSchemaTree(root);
            const std::string once = modelFileBytes(model);
            Model again;
            std::string message;
            if (!readModelBytes(again, once, LoadMode::Full, &message))
                return run + ": the built model's file is refused: " + message;
            if (modelFileBytes(again) != once)
                return run + ": the built model reads back differently";
        }
    return {};
}

} // namespace zdm
