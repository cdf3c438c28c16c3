/*
 * Records a file's bytes, attributes and times before an engine run, compares them with what is on
 * disk afterwards and sorts the difference into an Outcome. Snapshot gives the before state;
 * Classify reads the file again and measures it against that state and against Slimmed, which
 * calls the engine's own IsSourceText and StripComments, so these checks judge how a file was
 * written back and not what the transform yields. The Expect functions turn an Outcome into counts
 * in the shared Figures() and into test failures, and an environment registered at start-up prints
 * the counts once the tests are over.
 */
#include "fault_check.h"

#include "engine/core/source_text.h"

#include <algorithm>

#include "engine/strip_comments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

std::string Describe(const FileState& s) {
    char text[200];
    // At most 117 characters, so the text fits the buffer. Each time is printed high half first
    // and zero-filled, which makes it one 16-digit hex number that can be compared by eye.
    snprintf(text, sizeof text,
             "size %u, attributes 0x%lx, created %08lx%08lx, accessed %08lx%08lx, written %08lx%08lx",
             static_cast<unsigned>(s.bytes.size()), static_cast<unsigned long>(s.attributes),
             static_cast<unsigned long>(s.created.dwHighDateTime),
             static_cast<unsigned long>(s.created.dwLowDateTime),
             static_cast<unsigned long>(s.accessed.dwHighDateTime),
             static_cast<unsigned long>(s.accessed.dwLowDateTime),
             static_cast<unsigned long>(s.written.dwHighDateTime),
             static_cast<unsigned long>(s.written.dwLowDateTime));
    return text;
}

// Prints the closing line of this program's share of the suite, and adds it to the
// figures file that the report at the end of the suite sums up.
class FiguresPrinter : public testing::Environment {
public:
    void TearDown() override {
        const FaultFigures& f = Figures();
        char line[600];
        snprintf(line, sizeof line,
                 "fault figures: cases tried %d, files checked %d, files lost or corrupted %d, silent "
                 "failures %d, files torn between the write and the cut %d, slimmed with padding not yet "
                 "cut %d, cut inside the write (Linux only) %d, restores incomplete %d\n",
                 f.cases, f.filesChecked, f.lost, f.silent, f.tornByKill, f.paddedByKill, f.cutInsideWrite,
                 f.incompleteRestores);
        fputs(line, stdout);
        fflush(stdout);
        const char* file = getenv("VELLISK_FAULT_FIGURES");
        if (!file || !*file)
            return;
        // Appending keeps the lines that other programs or earlier runs put in the file.
        if (FILE* out = fopen(file, "a")) {
            fputs(line, out);
            fclose(out);
        }
    }
};

// The initializer registers the environment before main starts; the pointer itself is not read.
// googletest takes ownership and deletes the object, so nothing here may delete it.
const testing::Environment* const g_printer = testing::AddGlobalTestEnvironment(new FiguresPrinter);

} // namespace

bool WriteWide(const std::wstring& path, const std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // WriteFile can report success with a short count, so the count has to match too.
    return ok && written == bytes.size();
}

namespace {

bool ReadInfo(const std::wstring& wide, FileState& s) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return false;
    s.attributes = data.dwFileAttributes;
    s.created = data.ftCreationTime;
    s.accessed = data.ftLastAccessTime;
    s.written = data.ftLastWriteTime;
    return true;
}

// The times are taken before the read when the state is the result of a run, and
// after it for the state before a run: reading may move the access time (Linux's
// relatime does so once after every change), and the check's own read must not
// count against the engine, nor the engine's first read against it.
FileState TakeState(const std::string& path, bool timesFirst) {
    FileState s;
    const std::wstring wide = WidePath(path);
    if (timesFirst && !ReadInfo(wide, s))
        return s;
    // Shares everything, so another process that has the file open for writing does not block this
    // read, as long as it shares reading.
    HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return s;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        s.bytes.append(chunk, got);
    CloseHandle(file);
    if (!timesFirst && !ReadInfo(wide, s))
        return s;
    // Set last: a file that could not be opened or queried keeps exists false, and Classify then
    // reports it as Missing.
    s.exists = true;
    return s;
}

// What a restore that failed can leave: the original length, and at each byte the
// original's or the one the padded write put there.
bool MixOfOriginalAndWrite(const std::string& now, const std::string& original) {
    if (now.size() != original.size())
        return false;
    // Rebuilds what the padded write would have put in the file. With an original of 10 bytes and
    // a slimmed text of 6, written holds the 6 bytes and then 4 of padding, so byte 8 of the file
    // may be the original's or the padding's. If PadWithBlanks returns false, written goes back to
    // 6 bytes, and bytes 6 to 9 must be the original's.
    std::string written = Slimmed(original);
    const size_t length = written.size();
    written.resize(original.size());
    const auto* in = reinterpret_cast<const unsigned char*>(original.data());
    if (!PadWithBlanks(in, static_cast<int>(original.size()), reinterpret_cast<unsigned char*>(&written[0]),
                       static_cast<int>(length)))
        written.resize(length);
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] != original[i] && (i >= written.size() || now[i] != written[i]))
            return false;
    }
    return true;
}

} // namespace

FileState Snapshot(const std::string& path) {
    return TakeState(path, false);
}

std::string Slimmed(const std::string& bytes) {
    // Empty, or no source text at all: the file stays as it was.
    if (bytes.empty() ||
        !IsSourceText(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())))
        return bytes;
    // StripComments is given no output size, so the buffer gets as much room as the input.
    std::string out(bytes.size(), '\0');
    // Without a progress record nothing cancels.
    const int n =
        StripComments(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                      reinterpret_cast<unsigned char*>(&out[0]), nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    // Nothing left after the comments: the file stays as it was.
    return n > 0 ? out : bytes;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Original:
        return "original";
    case Outcome::Slimmed:
        return "slimmed";
    case Outcome::RestoreIncomplete:
        return "an incomplete restore";
    case Outcome::Missing:
        return "missing";
    case Outcome::Corrupted:
        return "corrupted";
    }
    return "?";
}

// The order of the tests matters. Changed attributes rule out every outcome that leaves a file.
// Original comes before Slimmed, so a file with nothing to strip and unchanged times is Original.
// The mix test comes last because it also accepts the plain original bytes: a file with all its
// bytes back but a new last-write time ends as RestoreIncomplete, while one with only a new
// creation time and keepTimes set is Corrupted.
Outcome Classify(const std::string& path, const FileState& before, bool keepTimes) {
    const FileState now = TakeState(path, true);
    if (!now.exists)
        return Outcome::Missing;
    if (now.attributes != before.attributes)
        return Outcome::Corrupted;
    const bool sameTimes = SameTime(now.created, before.created) && SameTime(now.written, before.written);
    if (now.bytes == before.bytes && sameTimes)
        return Outcome::Original;
    if (now.bytes == Slimmed(before.bytes) &&
        (!keepTimes || (sameTimes && SameTime(now.accessed, before.accessed))))
        return Outcome::Slimmed;
    if (!SameTime(now.written, before.written) && MixOfOriginalAndWrite(now.bytes, before.bytes))
        return Outcome::RestoreIncomplete;
    return Outcome::Corrupted;
}

FaultFigures& Figures() {
    // One instance for the whole program, made on the first call, so the checks, the tests that
    // count directly and the printer share the same numbers.
    static FaultFigures figures;
    return figures;
}

void CountCase() {
    ++Figures().cases;
}

void CountSilentFailure(const std::string& what) {
    ++Figures().silent;
    ADD_FAILURE() << "silent failure: " << what;
}

void ExpectOutcome(const std::string& path, const FileState& before, Outcome expected, bool keepTimes) {
    ++Figures().filesChecked;
    const Outcome got = Classify(path, before, keepTimes);
    if (got == Outcome::RestoreIncomplete)
        ++Figures().incompleteRestores;
    // A file whose slimmed form is its own bytes is both at once.
    if (got == expected || (got == Outcome::Original && Slimmed(before.bytes) == before.bytes))
        return;
    // Only Original, Slimmed or RestoreIncomplete can reach the else branch. A file expected to be
    // slimmed that was not counts as silent, so an unexpected incomplete restore is in two counts.
    if (got == Outcome::Missing || got == Outcome::Corrupted)
        ++Figures().lost;
    else if (expected == Outcome::Slimmed)
        ++Figures().silent;
    // Classify does not hand back the state it judged, so the file is read again for the message;
    // the access time shown can be later than the one compared.
    ADD_FAILURE() << path << ": " << OutcomeName(got) << ", expected " << OutcomeName(expected)
                  << " (before: " << Describe(before) << ", now: " << Describe(TakeState(path, true)) << ")";
}

void ExpectStoppedAtAFailedRewrite(const std::vector<std::string>& order, const Fixture& fx,
                                   const std::string& mustStop) {
    // Flips once, at the first file in walk order that was not slimmed. Outcomes Slimmed,
    // Original, Original pass; Slimmed, Original, Slimmed fail at the third file, since the walk
    // went on after its failure.
    bool stopped = false;
    for (const std::string& path : order) {
        const size_t k = std::find(fx.paths.begin(), fx.paths.end(), path) - fx.paths.begin();
        if (k == fx.paths.size()) {
            ADD_FAILURE() << path << ": not in the fixture";
            continue;
        }
        // Looked at once: a read after the times were put back moves the access time.
        ++Figures().filesChecked;
        const FileState& before = fx.before[k];
        const Outcome got = Classify(path, before, true);
        const bool changes = Slimmed(before.bytes) != before.bytes;
        // A slimmed mustStop does not pass here: it falls through, marks the stop and is reported
        // below.
        if (!stopped && got == Outcome::Slimmed && changes && path != mustStop)
            continue;
        // The restore failed too, and the file shows it; the walk must stop right there.
        if (got == Outcome::RestoreIncomplete && !stopped) {
            ++Figures().incompleteRestores;
            stopped = true;
            continue;
        }
        stopped = true;
        if (got == Outcome::Original || (got == Outcome::Slimmed && !changes))
            continue;
        if (got == Outcome::Missing || got == Outcome::Corrupted)
            ++Figures().lost;
        ADD_FAILURE() << path << ": " << OutcomeName(got)
                      << " at or after the failed rewrite (before: " << Describe(before)
                      << ", now: " << Describe(TakeState(path, true)) << ")";
    }
    EXPECT_TRUE(stopped) << "no rewrite failed";
}

Outcome ExpectSound(const std::string& path, const FileState& before, bool keepTimes) {
    ++Figures().filesChecked;
    const Outcome got = Classify(path, before, keepTimes);
    if (got == Outcome::Original || got == Outcome::Slimmed)
        return got;
    // Unlike in ExpectOutcome, an incomplete restore counts as lost here.
    ++Figures().lost;
    ADD_FAILURE() << path << ": " << OutcomeName(got) << " (before: " << Describe(before)
                  << ", now: " << Describe(TakeState(path, true)) << ")";
    return got;
}

void Fixture::Add(const std::string& path, const std::string& bytes) {
    EXPECT_TRUE(WriteWide(WidePath(path), bytes)) << path << ": " << GetLastError();
    // paths and before grow together: before[i] is the state of paths[i], and the checks look
    // states up by that index.
    paths.push_back(path);
    before.push_back(Snapshot(path));
}

// Needed after any write that follows Add, since Classify would otherwise compare against old
// bytes and times.
void Fixture::Refresh() {
    for (size_t i = 0; i < paths.size(); ++i)
        before[i] = Snapshot(paths[i]);
}

std::string SourceText(unsigned seed, size_t size) {
    // Each piece closes its own literals and comments, so they can follow one another in any
    // order. Several hold comment marks inside strings, an escaped quote or a division sign, which
    // must survive the stripping.
    static const char* const kPieces[] = {
        "int value = 1; ",
        "// a line comment\r\n",
        "/* a block\r\n   comment */",
        "const char* s = \"not // a comment\"; ",
        "char c = '\\''; ",
        "x = a / b * c;\r\n",
        "/**/",
        "\r\n",
        "#include <stdio.h>\r\n",
        "s = \"/* kept */\"; // gone\r\n",
    };
    // The standard fixes the output of mt19937, and the plain remainder keeps the choice
    // independent of the library, so a seed and size give the same text everywhere.
    std::mt19937 rng(seed);
    std::string text;
    // The longest piece has 36 bytes, so the loop overshoots by at most 35, and the ending adds
    // 12: a size of 2000 gives 2012 to 2047 bytes.
    while (text.size() < size)
        text += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    // Ends in code outside any comment, so something is left after stripping even when size is 0.
    text += "\r\nint end;\r\n";
    return text;
}
