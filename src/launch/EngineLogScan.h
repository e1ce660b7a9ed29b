#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// What the failure report needs of an engine's output, found as the output goes by: the first
// fatal lines, the last lines and the lines that name a crash log. Memory stays the same however
// much the engine prints, and nothing is allocated after construction, so the process between
// the launcher and the engine, a copy of the launcher made by fork, can run it.

// What the report shows of the output's end.
inline constexpr qsizetype engineReportLines = 15;
// Each kept line is cut there, a little past what a message box shows well; a line is judged by
// as much of it.
inline constexpr std::size_t engineLineBytes = 1024;
inline constexpr int engineFatalLinesKept = 10;
inline constexpr int engineCrashLogMentionsKept = 4;

// The rules on a line's bytes. A line whose text begins, after colour codes and blanks, with
// "ERROR:" (ioquake3's Com_Error, framed by a line of stars, and its "ERROR: couldn't ..." lines)
// or "Sys_Error" (id's and Quake3e's Sys_Error, "Sys_Error: ..."), or that holds "fatal crashed:",
// the shutdown line ioquake3 prints before its Sys_Error, which prints the bare message
// ("----- Server Shutdown (Server fatal crashed: VM_Create on game failed) -----", then exit 3).
bool isFatalLineBytes(const char* line, std::size_t size);
// Whether the line holds "crashlog.txt", the file ioquake3 writes its console into when it dies
// of an error.
bool mentionsCrashLog(const char* line, std::size_t size);

class EngineLogScanner {
public:
    EngineLogScanner() = default;
    EngineLogScanner(const EngineLogScanner&) = delete;
    EngineLogScanner& operator=(const EngineLogScanner&) = delete;

    void feed(const char* data, std::size_t size);
    // The output has ended: a last line without a line end counts as a line.
    void finish();

    // The largest encode() may write.
    static constexpr std::size_t encodedBytesAtMost =
        8 + (engineFatalLinesKept + engineReportLines + engineCrashLogMentionsKept) *
                (4 + engineLineBytes);
    // What was found, as bytes for another process; returns the size written, at most
    // encodedBytesAtMost.
    std::size_t encode(char* out) const;

private:
    struct Line {
        std::uint16_t size = 0;
        bool cut = false;
        char bytes[engineLineBytes];
    };

    void endLine();
    static void copyLine(Line& to, const Line& from);

    // The lines seen last, the one being read at next; lines before it go round.
    Line recent[engineReportLines + 1];
    std::size_t next = 0;
    std::size_t completed = 0;
    std::uint64_t currentSize = 0;
    char currentLastByte = 0;

    Line fatal[engineFatalLinesKept];
    std::uint32_t fatalSeen = 0;
    Line crashLogMentions[engineCrashLogMentionsKept];
    std::uint32_t crashLogMentionsSeen = 0;
};

// What was found, in the launcher's strings; a cut line ends with "…".
struct EngineOutputSummary {
    // The first engineFatalLinesKept.
    QStringList fatalLines;
    // All that were seen, kept or not.
    qsizetype fatalLineCount = 0;
    // At most engineReportLines.
    QStringList lastLines;
    QStringList crashLogMentions;
};

// What encode() wrote; what is cut short (a process that died while writing) is left out.
EngineOutputSummary decodeEngineOutput(const QByteArray& encoded);

// Scans the whole of output at once.
EngineOutputSummary summariseEngineOutput(const QByteArray& output);
