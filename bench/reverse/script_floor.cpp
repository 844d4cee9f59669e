// The floor of `zdm reverse` from a script, as a process of its own: one pass that reads the
// file and splits it into words and statements (a ";" ends one), nothing kept. Prints both
// counts.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zdm_script_floor SCRIPT.sql\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    static char buffer[1 << 16];
    std::size_t n, words = 0, statements = 0;
    bool in_word = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            const bool white =
                c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
            words += !white && !in_word;
            statements += c == ';';
            in_word = !white;
        }
    }
    std::fclose(f);
    std::printf("%zu words, %zu statements\n", words, statements);
    return 0;
}
