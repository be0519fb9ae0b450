#pragma once
// Reading the game's text files (scenes, templates, the build list, animator controllers,
// scenarios) within limits that keep a hostile or broken file from taking the game down: only
// regular files of a bounded size are read, numbers stay within the range of a double, and
// values nest a bounded number of levels. Every failure is a message, never an exception.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/Json.h"

namespace qp {

// Arrays and objects nested inside each other. Scene objects take two levels per level of
// children, so this leaves room for the deepest object tree a scene may have (kMaxObjectDepth).
constexpr int kMaxJsonDepth = 600;
// Far above any content file; a link to a device or a runaway file stops here.
constexpr std::size_t kMaxTextFileBytes = std::size_t(64) << 20;
// Values quoted in messages are cut to this many characters.
constexpr std::size_t kMessageValueChars = 80;

// Reads a regular file of at most kMaxTextFileBytes whole; anything else (a folder, a pipe, a
// device) is refused without blocking on it.
bool readTextFile(const std::string& path, std::string& out, std::string& error);

// Parses JSON that may hold // and /* */ comments. On failure returns false and a message with
// the line, the column and the place in the document ("objects[0].components[1].fields.speed").
bool parseJsonWithComments(const std::string& text, Json& out, std::string& error);

// "line L, column C" of a byte offset into `text`, for messages about a file a person may edit.
std::string lineAndColumn(const std::string& text, std::size_t byte);

// `text` cut to `limit` characters with "…" when longer: for echoing file contents in messages.
std::string shortened(std::string_view text, std::size_t limit = kMessageValueChars);
// The same in double quotes: "name".
std::string quotedShort(std::string_view text, std::size_t limit = kMessageValueChars);

}  // namespace qp
