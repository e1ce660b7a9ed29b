// A stand-in for the game engine. It records how the launcher started it, in a log beside its own
// executable, so a person or a test can check the working folder, every argument and the map
// command file without Quake III installed.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The engine itself treats command and cvar names without regard to case.
bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The last setting wins, as it does when the engine executes its command line in order.
std::optional<std::string> modFolder(const std::vector<std::string>& args) {
    std::optional<std::string> folder;
    for (std::size_t i = 0; i + 2 < args.size(); ++i) {
        if (sameWord(args[i], "+set") && sameWord(args[i + 1], "fs_game"))
            folder = args[i + 2];
    }
    return folder;
}

fs::path executableFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    // Without /proc the name it was started by is the best remaining clue.
    return fs::absolute(fs::path(argv0 ? argv0 : ""), ec).parent_path();
}

std::string describeMapFile(const fs::path& workingFolder, const std::vector<std::string>& args) {
    std::ostringstream text;
    const std::optional<std::string> mod = modFolder(args);
    if (mod)
        text << "fs_game: [" << *mod << "]\n";
    else
        text << "fs_game: not set, so baseq3\n";
    // Without fs_game the engine reads the base game's folder, so the launcher writes there.
    const fs::path file =
        workingFolder / (mod ? *mod : std::string("baseq3")) / "createmap.tarvolin";

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        text << "createmap.tarvolin: absent at [" << file.string() << "]\n";
        return text.str();
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text << "createmap.tarvolin: [" << file.string() << "]\n";
    text << "--- begin createmap.tarvolin ---\n" << content;
    if (!content.empty() && content.back() != '\n')
        text << '\n';
    text << "--- end createmap.tarvolin ---\n";
    return text.str();
}

} // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);

    std::error_code ec;
    const fs::path workingFolder = fs::current_path(ec);

    std::ostringstream text;
    text << "Tarvolin demo engine\n";
    text << "working folder: [" << (ec ? "unknown: " + ec.message() : workingFolder.string())
         << "]\n";
    text << "arguments: " << args.size() << '\n';
    for (std::size_t i = 0; i < args.size(); ++i)
        text << "arg " << i + 1 << ": [" << args[i] << "]\n";
    if (!ec)
        text << describeMapFile(workingFolder, args);
    const std::string report = text.str();

    std::cout << report << std::flush;

    const fs::path logPath = executableFolder(argc > 0 ? argv[0] : nullptr) / "engine-run.log";
    std::ofstream log(logPath, std::ios::binary | std::ios::trunc);
    log << report;
    log.close();
    if (!log) {
        std::cerr << "tarvolin_demo_engine: cannot write " << logPath.string() << '\n';
        return 1;
    }
    return 0;
}
