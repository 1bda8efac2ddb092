// Stands in for the program that the shell opens a document with: appends the
// document's path, one line per start, to the file named by VARNELSCOPE_ABOUT_PROBE_LOG.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* log = std::getenv("VARNELSCOPE_ABOUT_PROBE_LOG");
    if (!log) return 2;
    std::FILE* file = std::fopen(log, "a");
    if (!file) return 3;
    std::fprintf(file, "%s\n", argc > 1 ? argv[1] : "");
    std::fclose(file);
    return 0;
}
