/*
 * Cuts a config text into commands and collects the values that they give to cvars. Each pass of
 * run finds the end of the first command in the buffer, copies it to a line, removes it from the
 * buffer and hands the line to tokenize. The first token then decides whether the rest is a value
 * to record. Comments are looked at twice: run needs them to find where a command ends, tokenize
 * to leave their text out of the tokens.
 */
#include "EngineCommandBuffer.h"

#include <cstring>

namespace EngineCommandBuffer {

namespace {

constexpr int maxCmdLine = 1024;
constexpr int maxTokens = 1024;

// As on x86, where char is signed: bytes from 0x80 up are below ' '.
bool isSpace(char c) {
    return static_cast<signed char>(c) <= ' ';
}

std::vector<std::string> tokenize(const char* text) {
    std::vector<std::string> argv;
    for (;;) {
        // Text after the 1024th token is dropped.
        if (argv.size() == maxTokens)
            return argv;
        for (;;) {
            while (*text && isSpace(*text))
                text++;
            if (!*text)
                return argv;
            if (text[0] == '/' && text[1] == '/')
                return argv;
            if (text[0] == '/' && text[1] == '*') {
                while (*text && (text[0] != '*' || text[1] != '/'))
                    text++;
                if (!*text)
                    return argv;
                text += 2;
            } else {
                break;
            }
        }
        std::string token;
        // Quotes keep spaces and comment marks in the token, and "" gives an empty token, so a
        // cvar can be set to nothing. There is no escape character, and an unclosed quote runs to
        // the end of the line.
        if (*text == '"') {
            text++;
            while (*text && *text != '"')
                token += *text++;
            argv.push_back(token);
            if (!*text)
                return argv;
            text++;
            continue;
        }
        while (*text && !isSpace(*text)) {
            // A quote ends a bare word without a space: ab"c d" gives the tokens ab and c d.
            if (text[0] == '"')
                break;
            if (text[0] == '/' && text[1] == '/')
                break;
            if (text[0] == '/' && text[1] == '*')
                break;
            token += *text++;
        }
        argv.push_back(token);
        if (!*text)
            return argv;
    }
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

} // namespace

std::map<std::string, std::vector<Value>> run(const std::string& input,
                                              const std::set<std::string>& existing) {
    std::map<std::string, std::vector<Value>> set;
    // The buffer holds the text up to its first NUL.
    std::vector<char> buffer(input.c_str(), input.c_str() + std::strlen(input.c_str()));
    int cursize = int(buffer.size());
    char line[maxCmdLine];
    // These two outlive a pass because the cut at maxCmdLine can fall inside a comment, and a ';'
    // in the remainder must still not end a command.
    bool inStarComment = false;
    bool inSlashComment = false;
    while (cursize) {
        char* text = buffer.data();
        int quotes = 0;
        int i;
        for (i = 0; i < cursize; i++) {
            if (text[i] == '"')
                quotes++;
            // Quotes inside comments count too, so after an odd one neither ';' nor a comment mark
            // is seen. A line break still ends the command, unless a star comment is open.
            if (!(quotes & 1)) {
                if (i < cursize - 1) {
                    if (!inStarComment && text[i] == '/' && text[i + 1] == '/')
                        inSlashComment = true;
                    else if (!inSlashComment && text[i] == '/' && text[i + 1] == '*')
                        inStarComment = true;
                    else if (inStarComment && text[i] == '*' && text[i + 1] == '/') {
                        inStarComment = false;
                        i++;
                        break;
                    }
                }
                if (!inSlashComment && !inStarComment && text[i] == ';')
                    break;
            }
            if (!inStarComment && (text[i] == '\n' || text[i] == '\r')) {
                inSlashComment = false;
                break;
            }
        }
        // Leaves room for the NUL. The character at the cut is dropped as if it were a separator,
        // so 2000 characters without a break run as 1023 and then 976.
        if (i >= maxCmdLine - 1)
            i = maxCmdLine - 1;
        std::memcpy(line, text, size_t(i));
        line[i] = 0;
        if (i == cursize) {
            cursize = 0;
        } else {
            i++;
            cursize -= i;
            std::memmove(text, text + i, size_t(cursize));
        }
        const std::vector<std::string> argv = tokenize(line);
        if (argv.empty())
            continue;
        const std::string command = lower(argv[0]);
        if (command == "set" || command == "seta" || command == "setu" || command == "sets") {
            if (argv.size() >= 3)
                set[lower(argv[1])].push_back(Value(argv.begin() + 2, argv.end()));
        } else if (existing.count(command) && argv.size() >= 2) {
            // The command is already lower-cased, so names in existing must be lower-case to
            // match.
            set[command].push_back(Value(argv.begin() + 1, argv.end()));
        }
    }
    return set;
}

} // namespace EngineCommandBuffer
