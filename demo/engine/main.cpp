// A stand-in for the game engine. It reads its command line as ioquake3 does and records, in a log
// beside its own executable, what the real engine would make of it: the working folder, every
// argument, the rebuilt command line, each command, the mod, each config and the map. A person or
// a test can so check a start without Quake III installed.
//
// It can also fail as real engines do, so that what the launcher shows after a failed start can be
// tried and tested. After writing its log it
// - ends with exit status 3, as ioquake3's Sys_Error does, after printing on standard error an
//   "ERROR:" line framed by stars, as Com_Error prints one, when a map it is told to load is in
//   neither the mod's folder nor baseq3 (loose as maps/<name>.bsp, or named in a .pk3 there). The
//   real ioquake3 stays in its menu then; engines that quit instead look like this;
// - raises SIGSEGV after printing a line, when it runs "exec crash.cfg" (found or not);
// - prints "Sys_Error: ..." and the crash log it wrote (crashlog.txt in the mod's folder), then
//   exits with status 0, as Quake3e does after a fatal error, when it runs "exec fatal.cfg";
// - keeps running for 30 seconds or until it is ended, when it runs "exec hang.cfg".

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ioquake3 keeps the text before the first "+" and at most 31 commands after it; the last one
// kept runs with the rest of the line attached.
constexpr std::size_t MaxConsoleLines = 32;
// ioquake3 joins its arguments into a buffer of 1,024 bytes: whatever passes 1,023 is dropped.
constexpr std::size_t MaxCommandLineBytes = 1023;

// The engine itself treats command and cvar names without regard to case.
bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The engine joins its arguments into one line, each followed by a space, putting double quotes
// around any that holds a space; it keeps as much of that as its buffer holds.
std::string rebuiltCommandLine(const std::vector<std::string>& args, std::size_t& fullSize) {
    std::string line;
    for (const std::string& arg : args) {
        const bool quoted = arg.find(' ') != std::string::npos;
        if (quoted)
            line += '"';
        line += arg;
        if (quoted)
            line += '"';
        line += ' ';
    }
    fullSize = line.size();
    if (line.size() > MaxCommandLineBytes)
        line.resize(MaxCommandLineBytes);
    return line;
}

// The line is cut at every "+" outside double quotes and at every line break; what stands before
// the first "+" is no command. cut tells whether commands were lost to the limit.
std::vector<std::string> consoleLines(const std::string& line, bool& cut) {
    cut = false;
    std::vector<std::string> lines(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            inQuotes = !inQuotes;
        if ((c == '+' && !inQuotes) || c == '\n' || c == '\r') {
            if (lines.size() == MaxConsoleLines) {
                cut = true;
                lines.back() += line.substr(i);
                break;
            }
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// One console line holds several commands when ";" separates them outside quotes.
std::vector<std::string> commandsOf(const std::string& line) {
    std::vector<std::string> commands(1);
    bool inQuotes = false;
    for (const char c : line) {
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == ';' && !inQuotes)
            commands.emplace_back();
        else
            commands.back() += c;
    }
    return commands;
}

// The words of a command: runs of characters above the space, or a double-quoted run (without its
// quotes), as the engine's tokenizer takes them; "//" outside quotes begins a comment. The engine
// compares signed chars, so every byte of a character outside ASCII counts as a blank there.
std::vector<std::string> wordsOf(std::string_view command) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const auto blank = [](char c) { return static_cast<signed char>(c) <= ' '; };
    while (i < command.size()) {
        while (i < command.size() && blank(command[i]))
            ++i;
        if (i >= command.size() || command.substr(i, 2) == "//")
            break;
        std::string word;
        if (command[i] == '"') {
            const std::size_t end = command.find('"', i + 1);
            word = command.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
            i = end == std::string_view::npos ? command.size() : end + 1;
        } else {
            while (i < command.size() && !blank(command[i]) && command[i] != '"')
                word += command[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Every command of the command line, in order, as words; empty ones left out.
std::vector<std::vector<std::string>> commandLineCommands(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> commands;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        for (const std::string& command : commandsOf(lines[i])) {
            std::vector<std::string> words = wordsOf(command);
            if (!words.empty())
                commands.push_back(std::move(words));
        }
    }
    return commands;
}

bool isSet(const std::string& word) {
    return sameWord(word, "set") || sameWord(word, "seta") || sameWord(word, "sets") ||
           sameWord(word, "setu");
}

// The last setting wins: fs_game is read once all of the command line's settings are made.
std::optional<std::string> modFolder(const std::vector<std::vector<std::string>>& commands) {
    std::optional<std::string> folder;
    for (const auto& words : commands) {
        if (words.size() >= 3 && isSet(words[0]) && sameWord(words[1], "fs_game"))
            folder = words[2].empty() ? std::nullopt : std::optional<std::string>(words[2]);
    }
    return folder;
}

// "exec name" reads name.cfg when name has no extension.
std::string scriptName(std::string name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        name += ".cfg";
    return name;
}

fs::path executableFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    // Without /proc the name it was started by is the best remaining clue.
    return fs::absolute(fs::path(argv0 ? argv0 : ""), ec).parent_path();
}

enum class Failure { None, MissingMap, Crash, Fatal, Hang };

bool containsWithoutCase(const std::string& text, const std::string& part) {
    const auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return t;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

class Reader {
public:
    Reader(fs::path workingFolder, std::string mod)
        : workingFolder(std::move(workingFolder)), mod(std::move(mod)) {}

    // The engine looks in the mod's folder first, then in baseq3.
    std::optional<fs::path> find(const std::string& name) const {
        for (const std::string& folder : folders()) {
            const fs::path path = workingFolder / folder / name;
            std::error_code ec;
            if (fs::is_regular_file(path, ec))
                return path;
        }
        return std::nullopt;
    }

    // What an exec does, and the map a script names with its "map" command.
    void exec(const std::string& given, std::ostream& text, int depth) {
        const std::string name = scriptName(given);
        const std::optional<fs::path> path = find(name);
        if (!path) {
            noteFailure(name);
            text << "exec [" << name << "]: not found in [" << mod << ']';
            if (mod != "baseq3")
                text << " or [baseq3]";
            text << '\n';
            return;
        }
        noteFailure(name);
        text << "exec [" << name << "]: found at [" << path->string() << "]\n";
        std::ifstream in(*path, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        // A script that executes itself would never end in the engine either; stop early here.
        if (depth > 8)
            return;
        std::string line;
        std::istringstream lines(content);
        while (std::getline(lines, line)) {
            for (const std::string& command : commandsOf(line))
                run(wordsOf(command), text, depth + 1);
        }
    }

    void run(const std::vector<std::string>& words, std::ostream& text, int depth) {
        if (words.empty())
            return;
        if (sameWord(words[0], "exec") && words.size() >= 2)
            exec(words[1], text, depth);
        else if ((sameWord(words[0], "map") || sameWord(words[0], "devmap")) && words.size() >= 2) {
            text << "map: [" << words[1] << "]\n";
            if (failure == Failure::None && !hasMap(words[1])) {
                failure = Failure::MissingMap;
                missingMap = words[1];
            }
        }
    }

    Failure failure = Failure::None;
    std::string missingMap;

private:
    void noteFailure(const std::string& script) {
        if (failure != Failure::None)
            return;
        if (sameWord(script, "crash.cfg"))
            failure = Failure::Crash;
        else if (sameWord(script, "fatal.cfg"))
            failure = Failure::Fatal;
        else if (sameWord(script, "hang.cfg"))
            failure = Failure::Hang;
    }

    // The map loose in a searched folder, or its entry name inside one of the folder's archives:
    // names are stored as they are, so the bytes of the archive hold it.
    bool hasMap(const std::string& map) const {
        const std::string entry = "maps/" + map + ".bsp";
        if (find(entry))
            return true;
        for (const std::string& folder : folders()) {
            std::error_code ec;
            for (const auto& file : fs::directory_iterator(workingFolder / folder, ec)) {
                if (!sameWord(file.path().extension().string(), ".pk3"))
                    continue;
                std::ifstream in(file.path(), std::ios::binary);
                const std::string bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
                if (containsWithoutCase(bytes, entry))
                    return true;
            }
        }
        return false;
    }

    std::vector<std::string> folders() const {
        if (mod == "baseq3")
            return {mod};
        return {mod, "baseq3"};
    }

    fs::path workingFolder;
    std::string mod;
};

struct Start {
    std::string report;
    Failure failure = Failure::None;
    std::string missingMap;
    fs::path modFolder;
};

Start describeStart(const fs::path& workingFolder, const std::vector<std::string>& args) {
    std::ostringstream text;
    std::size_t fullSize = 0;
    const std::string line = rebuiltCommandLine(args, fullSize);
    text << "command line: [" << line << "]\n";
    if (fullSize > line.size())
        text << "the command line holds " << fullSize << " bytes: only the first "
             << MaxCommandLineBytes << " are read\n";
    bool cut = false;
    const std::vector<std::string> lines = consoleLines(line, cut);
    for (std::size_t i = 1; i < lines.size(); ++i)
        text << "command " << i << ": [" << trimmed(lines[i]) << "]\n";
    if (cut)
        text << "at most " << MaxConsoleLines - 1
             << " commands are read: the last one holds the rest of the line\n";

    const auto commands = commandLineCommands(lines);
    const std::optional<std::string> mod = modFolder(commands);
    if (mod)
        text << "mod: [" << *mod << "]\n";
    else
        text << "mod: [baseq3] (fs_game not set)\n";
    Reader reader(workingFolder, mod.value_or("baseq3"));
    for (const auto& words : commands)
        reader.run(words, text, 0);
    return {text.str(), reader.failure, reader.missingMap, workingFolder / mod.value_or("baseq3")};
}

// What the engine prints and does when it fails, after its log is written. Real engines print on
// standard error as well as standard output; so does this.
int fail(const Start& start) {
    switch (start.failure) {
    case Failure::None:
        return 0;
    case Failure::MissingMap:
        std::cerr << "********************\nERROR: Can't find map maps/" << start.missingMap
                  << ".bsp\n********************\n"
                  << std::flush;
        return 3;
    case Failure::Crash:
        std::cerr << "crash.cfg: the demo engine crashes now\n" << std::flush;
        // The default action, even under a sanitizer that catches the signal to report it.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
        return 2;
    case Failure::Fatal: {
        const fs::path crashLog = start.modFolder / "crashlog.txt";
        std::ofstream(crashLog, std::ios::binary | std::ios::trunc)
            << start.report << "Sys_Error: VM_Create on game failed\n";
        std::cerr << "Sys_Error: VM_Create on game failed\n"
                  << "VM_Create on game failed. See \"" << crashLog.string() << "\" for details.\n"
                  << std::flush;
        return 0;
    }
    case Failure::Hang:
        std::cout << "hang.cfg: the demo engine keeps running for 30 seconds\n" << std::flush;
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    return 0;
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
    Start start;
    if (!ec) {
        start = describeStart(workingFolder, args);
        text << start.report;
    }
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
    return fail(start);
}
