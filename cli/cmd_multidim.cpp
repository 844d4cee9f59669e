// zdm multidim -o OUT.zer --dimension NAME=TABLE[,TABLE...] ...
#include "cli_support.h"

#include "zdm/multidim.h"
#include "zdm/zer_file.h"

namespace zdm::cli {

namespace {

// "NAME=TABLE,TABLE" as a dimension; false with the reason for a malformed value.
bool parseDimension(const std::string& text, MultidimDimension& dimension, std::string& reason) {
    // The first '=' ends the name, so a later '=' stays in a table name. A '=' at position 0 would
    // leave the name empty and is refused like a missing one.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        reason = "--dimension '" + text + "' is not NAME=TABLE[,TABLE...]";
        return false;
    }
    dimension.name = text.substr(0, equals);
    std::size_t start = equals + 1;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For "TIME=DAY,MONTH" the first pass has start 5 and comma 8 and takes "DAY". The second
        // finds no comma, and substr cuts the oversized count to the end of the text, giving
        // "MONTH".
        const std::string table = text.substr(start, comma - start);
        // Catches "A=", "A=B," and "A=B,,C" alike: start may equal the text's length, where substr
        // still gives an empty string.
        if (table.empty()) {
            reason = "--dimension '" + text + "' has an empty table name";
            return false;
        }
        dimension.tables.push_back(table);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (static_cast<int>(dimension.name.size()) > MAX_MULTIDIM_NAME_LENGTH) {
        reason = "the dimension name '" + dimension.name + "' is longer than 25 characters";
        return false;
    }
    if (static_cast<int>(dimension.tables.size()) > MAX_MULTIDIM_TABLES) {
        reason = "the dimension '" + dimension.name + "' has more than 8 tables";
        return false;
    }
    for (const std::string& table : dimension.tables)
        if (static_cast<int>(table.size()) > MAX_MULTIDIM_NAME_LENGTH) {
            reason = "the table name '" + table + "' is longer than 25 characters";
            return false;
        }
    return true;
}

} // namespace

int runMultidim(const Invocation& call) {
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    const auto& values = call.values("--dimension");
    if (values.empty()) return call.usage("at least one --dimension is needed");
    // The count is checked before any value is parsed, so too many dimensions are reported ahead
    // of a malformed one.
    if (static_cast<int>(values.size()) > MAX_MULTIDIM_DIMENSIONS)
        return call.usage("at most 8 dimensions can be given");
    std::vector<MultidimDimension> dimensions;
    for (const std::string& value : values) {
        MultidimDimension dimension;
        std::string reason;
        if (!parseDimension(value, dimension, reason)) return call.usage(reason);
        dimensions.push_back(std::move(dimension));
        // Each table is checked as the dialog checks it when the table is added.
        std::string table;
        // The list so far is checked again after each addition, so the run stops at the first
        // dimension that draws a refusal. An empty refusal means no objection.
        const std::string refusal = checkMultidimDimensions(dimensions, &table);
        if (!refusal.empty()) return call.usage(table + ": " + oneLine(refusal));
    }

    Model model;
    useProfile(model);
    // The model is prepared only once all dimensions have passed.
    if (!applyServerOption(call, model, &status)) return status;
    generateMultidimModel(model, dimensions);
    std::string message;
    if (!saveModel(model, *output, &message)) return call.fail(*output + ": " + oneLine(message));
    return STATUS_OK;
}

} // namespace zdm::cli
