// zdm stats MODEL.zer: the figures of the model statistics, one per line.
#include "cli_support.h"

#include "zdm/statistics.h"

#include <ostream>

namespace zdm::cli {

int runStats(const Invocation& call) {
    int status = STATUS_OK;
    Model model;
    if (!openModel(call, model, &status)) return status;
    for (const ModelFigure& figure : modelStatistics(model))
        call.out << figure.label << ": " << figure.value << '\n';
    return STATUS_OK;
}

} // namespace zdm::cli
