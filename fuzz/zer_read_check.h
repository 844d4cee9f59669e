// The property every input of the model file reader must keep, shared by the fuzz target
// and the test that replays its corpus: reading never fails without a message, and a file
// that was read writes back to bytes that read and write again unchanged.
#pragma once

#include "zdm/zer_file.h"

#include <string>
#include <string_view>

namespace zdm {

// Empty when the input behaved; otherwise what went wrong.
inline std::string checkZerInput(std::string_view bytes) {
    for (LoadMode mode : {LoadMode::Full, LoadMode::RepositoryOnly}) {
        Model model;
        std::string message;
        if (!readModelBytes(model, bytes, mode, &message)) {
            if (message.empty()) return "refused without a message";
            if (model.attributeCount() != 0 || model.entityCount() != 0)
                return "a refused file left records in the model";
            continue;
        }
        if (mode == LoadMode::RepositoryOnly) continue;
        const std::string once = modelFileBytes(model);
        Model again;
        if (!readModelBytes(again, once, LoadMode::Full, &message))
            return "the written file is refused: " + message;
        if (modelFileBytes(again) != once) return "the written file reads back differently";
    }
    return {};
}

} // namespace zdm
