// A private PostgreSQL server for a benchmark program, started with the tests' server scripts
// (ZDM_PG_SCRIPTS) in a fresh temporary folder and stopped, with the folder removed, when the
// program ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace zdm::bench {

struct BenchServer {
    std::string folder;                     // the program's temporary folder
    std::map<std::string, std::string> env; // ZDM_PG_PORT, ZDM_PG_ADMIN, ...; empty if not started
    bool running() const { return env.count("ZDM_PG_PORT") && !env.at("ZDM_PG_PORT").empty(); }
    std::string value(const std::string& key) const {
        auto found = env.find(key);
        return found == env.end() ? std::string() : found->second;
    }
};

inline BenchServer& benchServer() {
    static BenchServer server;
    return server;
}

// Makes the temporary folder and starts the server in its "pg" folder. False when the folder
// cannot be made; a server that does not start leaves `env` empty.
inline bool startBenchServer() {
    BenchServer& server = benchServer();
    std::string pattern = (std::filesystem::temp_directory_path() / "zdm-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    server.folder = pattern;
    std::atexit([] {
        const BenchServer& s = benchServer();
        const std::string stop =
            std::string(ZDM_PG_SCRIPTS) + "/pg-server-stop.sh '" + s.folder + "/pg' >&2";
        if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "stopping the server failed\n");
        std::filesystem::remove_all(s.folder);
    });
    const std::string start =
        std::string(ZDM_PG_SCRIPTS) + "/pg-server-start.sh '" + server.folder + "/pg' >&2";
    if (std::system(start.c_str()) != 0) return true;
    std::ifstream in(server.folder + "/pg/server.env");
    for (std::string line; std::getline(in, line);)
        if (auto equals = line.find('='); equals != std::string::npos)
            server.env[line.substr(0, equals)] = line.substr(equals + 1);
    return true;
}

} // namespace zdm::bench
