/*
 * Turns the text of a record into a Record, strictly: the first fault stops the reading and is
 * reported with its line number. RecordParser cuts the text into lines, SplitWords cuts a line
 * into words, and ParseLine picks the parser by the line's place: the header lines first, then
 * frame lines. The version line has to come first, because the scene range, the header's length
 * and the words a frame line may use all depend on it. A frame line holds only changes, which
 * FrameLineParser applies to a copy of the frame before, so each stored frame is complete in
 * itself. The parsers return a bare text as their fault, and RecordParser adds the line to it.
 */
#include "demo/replay/record_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "demo/quoted.h"

namespace replay {
namespace {

using demo::Quoted;
using demo::Shown;
using Words = std::vector<std::string_view>;
using Fault = std::optional<std::string>;

// Also what keeps ParseDecimal's sum from overflowing: ten digits reach at most 9,999,999,999, far
// inside an int64, so the range needs checking only once, at the end.
constexpr size_t kMostDecimalDigits = 10;  // enough for any int32
// Exactly the 64 bits of a seed; ParseHex relies on this length, as it does not check for overflow
// itself.
constexpr size_t kSeedHexDigits = 16;
constexpr int64_t kMostVersion = INT32_MAX;

// Words are separated by exactly one space, and only printable ASCII may appear.
Fault SplitWords(std::string_view line, Words& words) {
    // A carriage return (0x0d) is refused here too, so a record saved with CR LF line ends fails
    // at its first line. The byte is unsigned so that one above 0x7F prints as two hex digits, not
    // as a sign-extended int.
    for (unsigned char c : line) {
        if (c < 0x20 || c > 0x7E) {
            char what[48];
            std::snprintf(what, sizeof what, "a byte that is not printable text (0x%02x)", c);
            return what;
        }
    }
    // The caller's vector is used again for each line. The views point into `line`, so they hold
    // only as long as its bytes do.
    words.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(' ', start);
        // For the last word `end` is npos, and substr cuts the huge count down to the rest of the
        // line.
        const std::string_view word = line.substr(start, end - start);
        // An empty line ends here as well, so a line that passes has at least one word, and the
        // parsers may read words[0] without a check.
        if (word.empty()) return "an empty word (two spaces, or a space at an end of the line)";
        words.push_back(word);
        if (end == std::string_view::npos) return std::nullopt;
        start = end + 1;
    }
}

// Decimal digits without a leading zero (but "0"), at most `most`.
bool ParseDecimal(std::string_view word, int64_t most, int64_t& value) {
    // With the next check this leaves each number a single spelling: "7" passes, while "07", "+7"
    // and "" do not. `value` may have been written even when the result is false.
    if (word.empty() || word.size() > kMostDecimalDigits) return false;
    if (word.size() > 1 && word[0] == '0') return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= most;
}

// "-1" is the one negative spelling taken, since ParseDecimal knows no sign. What passes lies in
// -1 to 32767 and so fits the int16_t fields of FrameInput.
bool ParseCoordinate(std::string_view word, int32_t& value) {
    if (word == "-1") {
        value = kOutside;
        return true;
    }
    int64_t number = 0;
    if (!ParseDecimal(word, kMostCursor, number)) return false;
    value = static_cast<int32_t>(number);
    return true;
}

// Lower-case digits only. An empty word would give 0 and a word of more than 16 digits would lose
// its top bits, so the caller checks the length first.
bool ParseHex(std::string_view word, uint64_t& value) {
    value = 0;
    for (char c : word) {
        uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint64_t>(c - 'a' + 10);
        } else {
            return false;
        }
        // Four bits a digit, the highest first: "1f" gives 1, then 1 << 4 | 15 = 31.
        value = value << 4 | digit;
    }
    return true;
}

Fault ParseVersion(const Words& words, RecordHeader& header) {
    if (words.size() != 2 || words[0] != kRecordMagic) return "not a quillon record";
    int64_t version = 0;
    if (!ParseDecimal(words[1], kMostVersion, version)) return "bad format version " + Quoted(words[1]);
    // A well-formed number outside the range gets a message of its own, which names the versions
    // this build reads: "0" and "99" end here, "x" and "03" at the check above.
    if (version < kOldestRecordVersion || version > kRecordVersion)
        return "unknown format version " + Shown(words[1]) + " (this build reads " +
               std::to_string(kOldestRecordVersion) + " to " + std::to_string(kRecordVersion) +
               ")";
    header.version = static_cast<int32_t>(version);
    // Settles the matter for versions 1 and 2, which have no maths line: false. For version 3 the
    // value only stands until ParseMaths replaces it.
    header.portableMaths = header.version >= kMathsLineVersion;
    return std::nullopt;
}

Fault ParseSeed(const Words& words, RecordHeader& header) {
    // The order of the tests matters: words[1] is touched only once there are two words, and
    // below, substr(2) is reached only when the word has its 18 characters.
    const bool shaped = words.size() == 2 && words[0] == "seed" &&
                        words[1].size() == 2 + kSeedHexDigits && words[1].substr(0, 2) == "0x";
    if (!shaped || !ParseHex(words[1].substr(2), header.seed))
        return "bad seed line (expected 'seed 0x' and 16 lower-case hex digits)";
    return std::nullopt;
}

Fault ParseScene(const Words& words, RecordHeader& header) {
    int64_t scene = 0;
    if (words.size() != 2 || words[0] != "scene") return "bad scene line (expected 'scene N')";
    // Needs the version line already read: "scene 6" is out of range in a version 1 record, which
    // knows five scenes, and fine in version 2.
    const int32_t scenes = SceneCountOf(header.version);
    // ParseDecimal sets only the upper bound, so scene 0 has to be turned away here.
    if (!ParseDecimal(words[1], scenes, scene) || scene < 1)
        return "scene " + Quoted(words[1]) + " is out of range (1 to " + std::to_string(scenes) +
               ")";
    header.scene = static_cast<int32_t>(scene);
    return std::nullopt;
}

Fault ParseOptions(const Words& words, RecordHeader& header) {
    // "options" alone is valid and gives an empty list. The options themselves are kept as
    // written, with no check of their meaning here.
    if (words[0] != "options") return "bad options line (expected 'options' and the options)";
    header.options.assign(words.begin() + 1, words.end());
    return std::nullopt;
}

Fault ParseMaths(const Words& words, RecordHeader& header) {
    // Only HeaderLinesOf decides whether a record has this line; in version 3 a record that leaves
    // it out fails here, on its first frame line.
    const bool shaped = words.size() == 2 && words[0] == "maths" &&
                        (words[1] == kPortableMathsWord || words[1] == kPlatformMathsWord);
    if (!shaped) return "bad maths line (expected 'maths portable' or 'maths platform')";
    header.portableMaths = words[1] == kPortableMathsWord;
    return std::nullopt;
}

// "down" or "up".
bool ParsePress(std::string_view word, bool& down) {
    down = word == "down";
    return down || word == "up";
}

// The items of a frame line come in one order, each at most once: the keys in table order,
// their taps in the same order, the cursor, the buttons in order, the close request. Each
// item's rank says where it stands.
constexpr int32_t kFirstTapRank = kRecordedKeyCount;
// With N recorded keys, the keys take ranks 0 to N-1, their taps N to 2N-1, the cursor 2N, the
// four buttons 2N+1 to 2N+4, the wheel 2N+5 and the close request 2N+6.
constexpr int32_t kCursorRank = kFirstTapRank + kRecordedKeyCount;
constexpr int32_t kFirstButtonRank = kCursorRank + 1;
constexpr int32_t kWheelRank = kFirstButtonRank + kMouseButtons;
constexpr int32_t kCloseRank = kWheelRank + 1;

// Reads the items of one frame line into a frame that already holds the input of the frame before.
// After a fault the frame may be half changed, so the caller must drop it.
class FrameLineParser {
public:
    FrameLineParser(const Words& words, int32_t version, RecordedFrame& frame)
        : words_(words), version_(version), frame_(frame), before_(frame.input) {}

    // Word 0 is the frame number, so the items start at 1, and each sets `length` to the words it
    // took. "7 key D down cursor 10 20" goes from 1 to 4 to 7, the end. A line with nothing but
    // its number is valid and repeats the held input.
    Fault Parse() {
        for (size_t i = 1; i < words_.size();) {
            const std::string_view item = words_[i];
            size_t length = 0;
            Fault fault;
            if (item == "key") {
                fault = Key(i, length);
            } else if (item == "tap") {
                fault = Tap(i, length);
            } else if (item == "cursor") {
                fault = Cursor(i, length);
            } else if (item == "button") {
                fault = Button(i, length);
            } else if (item == "wheel") {
                fault = Wheel(i, length);
            } else if (item == "close") {
                // Close has the highest rank, so nothing can follow it on the line.
                fault = Place(kCloseRank, "close");
                frame_.close = true;
                length = 1;
            } else {
                return "unknown item " + Quoted(item);
            }
            if (fault) return fault;
            i += length;
        }
        return std::nullopt;
    }

private:
    // The item's words after its name, or a fault when the line ends first.
    Fault Take(size_t at, size_t count, std::string_view item) const {
        // The last word needed is at `at + count`, which must lie inside the line: "key" at 1 in a
        // line of three words needs word 3, which is not there.
        if (at + count >= words_.size())
            return Quoted(item) + " needs " + std::to_string(count) + " more word" +
                   (count == 1 ? "" : "s");
        return std::nullopt;
    }

    Fault Place(int32_t rank, const std::string& item) {
        // Ranks must strictly rise, so this one test refuses both a wrong order and a repeated
        // item.
        if (rank <= lastRank_)
            return item + " out of order (keys in their order, then their taps, cursor, buttons "
                          "in order, wheel, close; each once)";
        lastRank_ = rank;
        return std::nullopt;
    }

    // The key called `name`, known in this record's version; a fault otherwise.
    Fault FindKey(std::string_view name, int32_t& key) const {
        // The index found serves three ends: the key's bit in FrameInput, its rank in the line,
        // and, with kFirstTapRank added, the rank of its tap.
        key = 0;
        while (key < kRecordedKeyCount && kRecordedKeys[key].name != name) ++key;
        if (key == kRecordedKeyCount) return "unknown key " + Quoted(name);
        if (kRecordedKeys[key].since > version_)
            return "key " + Quoted(name) + " is not in format version " + std::to_string(version_);
        return std::nullopt;
    }

    Fault Key(size_t at, size_t& length) {
        if (Fault fault = Take(at, 2, "key")) return fault;
        const std::string_view name = words_[at + 1];
        int32_t key = 0;
        if (Fault fault = FindKey(name, key)) return fault;
        const std::string item = "key " + std::string(name);
        bool down = false;
        if (!ParsePress(words_[at + 2], down))
            return item + ": " + Quoted(words_[at + 2]) + " is neither down nor up";
        // Placed before the state is compared, so a key named twice in a line is called out of
        // order, not down or up already.
        if (Fault fault = Place(key, item)) return fault;
        // An item must change something: a key recorded as it already stands is a fault, not a
        // harmless repeat.
        if (frame_.input.keys[key] == down) return item + " is " + (down ? "down" : "up") + " already";
        frame_.input.keys[key] = down;
        length = 3;
        return std::nullopt;
    }

    // A tap comes after the keys' changes, so the key's state in this frame is known: a key
    // read down in this frame or the one before needs no tap.
    Fault Tap(size_t at, size_t& length) {
        if (Fault fault = Take(at, 1, "tap")) return fault;
        const std::string_view name = words_[at + 1];
        int32_t key = 0;
        if (Fault fault = FindKey(name, key)) return fault;
        const std::string item = "tap " + std::string(name);
        const int32_t since = kRecordedKeys[key].tapsSince;
        // Two different refusals: "tap D" fails in every version, as D's state alone is read,
        // while "tap P" fails only in version 1.
        if (since == 0) return "taps of key " + Quoted(name) + " are not recorded";
        if (since > version_)
            return "taps are not in format version " + std::to_string(version_);
        // Once a tap has its place, a later key item is out of order, so the key states tested
        // below are final for this frame.
        if (Fault fault = Place(kFirstTapRank + key, item)) return fault;
        if (frame_.input.keys[key]) return item + " while key " + std::string(name) + " is down";
        if (before_.keys[key])
            return item + " as key " + std::string(name) + " goes up (its press was read)";
        frame_.input.taps[key] = true;
        length = 2;
        return std::nullopt;
    }

    Fault Cursor(size_t at, size_t& length) {
        if (Fault fault = Take(at, 2, "cursor")) return fault;
        int32_t x = 0, y = 0;
        if (!ParseCoordinate(words_[at + 1], x) || !ParseCoordinate(words_[at + 2], y))
            return "cursor " + Shown(words_[at + 1]) + " " + Shown(words_[at + 2]) +
                   " is out of range (-1 to " + std::to_string(kMostCursor) + ")";
        if (Fault fault = Place(kCursorRank, "cursor")) return fault;
        // The cursor starts outside, so "cursor -1 -1" on the first frame line is refused too.
        if (x == frame_.input.cursorX && y == frame_.input.cursorY) return "the cursor does not move";
        frame_.input.cursorX = static_cast<int16_t>(x);
        frame_.input.cursorY = static_cast<int16_t>(y);
        length = 3;
        return std::nullopt;
    }

    // Takes all four buttons in every version, even one that did nothing then; ButtonPlayedDown
    // decides at the replay whether the press counts.
    Fault Button(size_t at, size_t& length) {
        if (Fault fault = Take(at, 2, "button")) return fault;
        int64_t button = 0;
        if (!ParseDecimal(words_[at + 1], kMouseButtons - 1, button))
            return "button " + Quoted(words_[at + 1]) + " is out of range (0 to " +
                   std::to_string(kMouseButtons - 1) + ")";
        const std::string item = "button " + std::string(words_[at + 1]);
        bool down = false;
        if (!ParsePress(words_[at + 2], down))
            return item + ": " + Quoted(words_[at + 2]) + " is neither down nor up";
        if (Fault fault = Place(kFirstButtonRank + static_cast<int32_t>(button), item)) return fault;
        if (frame_.input.buttons[button] == down)
            return item + " is " + (down ? "down" : "up") + " already";
        frame_.input.buttons[button] = down;
        length = 3;
        return std::nullopt;
    }

    Fault Wheel(size_t at, size_t& length) {
        if (Fault fault = Take(at, 1, "wheel")) return fault;
        if (version_ < kWheelVersion)
            return "the wheel is not in format version " + std::to_string(version_);
        std::string_view text = words_[at + 1];
        // A lone "-" keeps its sign and fails as a number. "-120" is read as 120 and negated
        // below, and "-0" falls to the test for 0.
        const bool back = text.size() > 1 && text.front() == '-';
        if (back) text.remove_prefix(1);
        int64_t motion = 0;
        if (!ParseDecimal(text, kMostWheel, motion) || motion == 0)
            return "wheel " + Shown(words_[at + 1]) + " is out of range (-" +
                   std::to_string(kMostWheel) + " to " + std::to_string(kMostWheel) +
                   ", not 0)";
        if (Fault fault = Place(kWheelRank, "wheel")) return fault;
        frame_.input.wheel = static_cast<int16_t>(back ? -motion : motion);
        length = 2;
        return std::nullopt;
    }

    const Words& words_;
    const int32_t version_;
    RecordedFrame& frame_;
    const FrameInput before_;  // the frame before this line's
    int32_t lastRank_ = -1;
};

// Adds one frame to `frames`, and only after its whole line has passed, so a faulty line leaves no
// frame behind.
Fault ParseFrameLine(const Words& words, int32_t version, std::deque<RecordedFrame>& frames) {
    int64_t number = 0;
    if (!ParseDecimal(words[0], kMostFrame, number)) return "bad frame number " + Quoted(words[0]);
    RecordedFrame frame;
    if (frames.empty() && number != 0)
        return "the first frame line is frame " + std::string(words[0]) + " (frame 0 has a line)";
    if (!frames.empty()) {
        const int32_t last = frames.back().frame;
        if (frames.back().close) return "a line after the close request";
        if (number <= last)
            return "frame " + std::string(words[0]) + " is not after frame " + std::to_string(last);
        // From frame 0 the next line may be frame 300 at the latest; 301 is refused.
        if (number - last > kMostFrameGap)
            return "frame " + std::string(words[0]) + " is " + std::to_string(number - last) +
                   " frames after frame " + std::to_string(last) + " (at most " +
                   std::to_string(kMostFrameGap) + ")";
        // Keys, buttons and cursor carry over, but taps and wheel must be cleared, or one press or
        // turn would act again at each later line.
        frame.input = frames.back().input;
        frame.input.taps = {};
        frame.input.wheel = 0;
    }
    frame.frame = static_cast<int32_t>(number);
    if (Fault fault = FrameLineParser(words, version, frame).Parse()) return fault;
    frames.push_back(frame);
    return std::nullopt;
}

Fault ParseLine(size_t index, const Words& words, Record& record) {
    switch (index) {
        case 0: return ParseVersion(words, record.header);
        case 1: return ParseSeed(words, record.header);
        case 2: return ParseScene(words, record.header);
        case 3: return ParseOptions(words, record.header);
        default:
            // Line index 4 is the maths line in version 3, whose header has five lines, and the
            // first frame line in versions 1 and 2, whose header has four.
            if (index < HeaderLinesOf(record.header.version)) return ParseMaths(words, record.header);
            return ParseFrameLine(words, record.header.version, record.frames);
    }
}

// Reads a record a line at a time, as a text is cut or a file is read.
class RecordParser {
public:
    // Empties the record first, so frames of an earlier reading cannot mix with the new ones. The
    // record must outlive the parser.
    explicit RecordParser(Record& record) : record_(record) { record_ = Record{}; }

    // The next piece of the text, cut anywhere: each line it ends is read, and what follows
    // its last line end waits for the next piece. A line longer than kMostLineBytes is refused
    // as soon as its start is seen.
    std::optional<RecordError> Piece(std::string_view piece) {
        for (size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
            std::optional<RecordError> fault;
            // A line that lies whole in the piece is read in place; only one that spans pieces is
            // copied together in partial_.
            if (partial_.empty()) {
                fault = Line(piece.substr(0, end));
            } else {
                partial_.append(piece.substr(0, end));
                fault = Line(partial_);
                partial_.clear();
            }
            if (fault) return fault;
            piece.remove_prefix(end + 1);
        }
        // Bounds what an unfinished line may hold in memory: without it, a file with no line end
        // at all would be gathered whole.
        if (partial_.size() + piece.size() > kMostLineBytes) return At(lines_, TooLong());
        partial_.append(piece);
        return std::nullopt;
    }

    // The text ended after the last piece.
    std::optional<RecordError> End() const {
        // The order matters: a text of one unfinished line has lines_ at 0 as well, yet is cut
        // off, not empty. The header's length is asked for only after a line was read, when the
        // version is known.
        if (!partial_.empty()) return At(lines_, "the line is cut off (it has no line end)");
        if (lines_ == 0) return At(0, "the file is empty");
        if (lines_ < HeaderLinesOf(record_.header.version))
            return At(lines_, "the record ends inside its header");
        if (record_.frames.empty()) return At(lines_, "the record has no frames");
        return std::nullopt;
    }

private:
    // The next line, without its line end.
    std::optional<RecordError> Line(std::string_view line) {
        // Needed besides the check in Piece, which sees only what is left after the last line end,
        // not a long line that ends within the piece.
        if (line.size() > kMostLineBytes) return At(lines_, TooLong());
        Fault fault = SplitWords(line, words_);
        if (!fault) fault = ParseLine(lines_, words_, record_);
        if (fault) return At(lines_, *fault);
        // Counted only after success, so until then lines_ is the index of the line being read,
        // which both ParseLine and At expect.
        ++lines_;
        return std::nullopt;
    }

    static RecordError At(size_t index, std::string what) {
        return RecordError{static_cast<int32_t>(index + 1), std::move(what)};
    }
    static std::string TooLong() {
        return "line too long (more than " + std::to_string(kMostLineBytes) + " bytes)";
    }

    Record& record_;
    Words words_;
    size_t lines_ = 0;     // whole lines read
    std::string partial_;  // a line begun in an earlier piece
};

// Feeds the file's lines to `parser`; its first fault, or one of line 0 when the file cannot
// be read.
std::optional<RecordError> ReadLines(std::FILE* file, RecordParser& parser) {
    char buffer[65536];
    size_t got = 0;
    // fread gives 0 both at the end of the file and on an error, so ferror must tell them apart
    // before End may judge the text complete.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        if (std::optional<RecordError> fault = parser.Piece(std::string_view(buffer, got)))
            return fault;
    if (std::ferror(file)) return RecordError{0, std::strerror(errno)};
    return parser.End();
}

}  // namespace

// Gives the whole text as one piece, which must end with a line end. On a fault, `record` keeps
// what was read before it, so it is of use only when nothing is returned.
std::optional<RecordError> ParseRecord(std::string_view text, Record& record) {
    RecordParser parser(record);
    if (std::optional<RecordError> fault = parser.Piece(text)) return fault;
    return parser.End();
}

bool ReadRecordFile(const std::string& path, Record& record, std::string& message) {
    // Binary mode, so that no platform translates line ends and a file reads the same as its text
    // given to ParseRecord. The pointer closes the file on every way out.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (file == nullptr) {
        message = path + ": " + std::strerror(errno);
        return false;
    }
    RecordParser parser(record);
    std::optional<RecordError> fault;
    // Each line adds a frame, so memory grows with the file's length, which has no bound here;
    // running out becomes a message like the other faults.
    try {
        fault = ReadLines(file.get(), parser);
    } catch (const std::bad_alloc&) {
        message = path + ": too many lines for the memory at hand";
        return false;
    }
    if (fault && fault->line == 0) {
        message = path + ": " + fault->what;
        return false;
    }
    if (fault) {
        message = path + ":" + std::to_string(fault->line) + ": " + fault->what;
        return false;
    }
    return true;
}

}  // namespace replay
