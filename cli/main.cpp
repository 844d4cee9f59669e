// zdm: the modeller's generators and model files without a display.
#include "cli_support.h"
#include "commands.h"

#include <iostream>
#include <optional>
#include <utility>

int main(int argc, char** argv) {
    std::optional<std::string> password = zdm::cli::removePasswordFromEnvironment();
    const int status = zdm::cli::runZdm(argc, argv, std::cout, std::cerr, std::move(password));
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "zdm: the output cannot be written\n";
        return zdm::cli::STATUS_FAILURE;
    }
    return status;
}
