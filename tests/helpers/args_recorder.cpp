// Stands in for the game engine in the process-start tests: records where and how it was started
// into "args-recorded.txt" in its working folder, then exits.
//
// Each record is "<byte count>:<bytes>\n", so spaces, quotes and line breaks inside a value stay
// unambiguous. The records are: the working folder, the parent's process id, the session id, then
// one per argument after the program name.

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void record(std::string& out, const std::string& value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
}

} // namespace

int main(int argc, char** argv) {
    std::string folder(4096, '\0');
    if (getcwd(folder.data(), folder.size()) == nullptr)
        return 2;
    folder.resize(folder.find('\0'));

    std::string out;
    record(out, folder);
    record(out, std::to_string(getppid()));
    record(out, std::to_string(getsid(0)));
    for (int i = 1; i < argc; ++i)
        record(out, argv[i]);

    // Written under another name and renamed, so a test polling for the file never reads half of
    // it.
    const char* partial = "args-recorded.txt.part";
    std::FILE* file = std::fopen(partial, "wb");
    if (file == nullptr)
        return 3;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0 || !written)
        return 4;
    return std::rename(partial, "args-recorded.txt") == 0 ? 0 : 5;
}
