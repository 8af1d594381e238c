#pragma once
// Words from outside (a record, a command line) as messages show them: whole when they are
// short, else their first few dozen characters with the cut marked, so that a word of
// megabytes cannot make a message of megabytes. Header only: the record reader's fuzz target
// builds without the demo.

#include <cstddef>
#include <string>
#include <string_view>

namespace demo {

constexpr size_t kMostShownChars = 32;

// What follows the shown start of a long word.
inline std::string CutMark(std::string_view word) {
    return "... (" + std::to_string(word.size()) + " bytes)";
}

// The word itself, or its start and the mark.
inline std::string Shown(std::string_view word) {
    if (word.size() <= kMostShownChars) return std::string(word);
    return std::string(word.substr(0, kMostShownChars)) + CutMark(word);
}

// 'word', or 'its start'... (N bytes).
inline std::string Quoted(std::string_view word) {
    if (word.size() <= kMostShownChars) return "'" + std::string(word) + "'";
    return "'" + std::string(word.substr(0, kMostShownChars)) + "'" + CutMark(word);
}

}  // namespace demo
