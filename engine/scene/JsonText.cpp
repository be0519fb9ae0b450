#include "engine/scene/JsonText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace qp {

std::string shortened(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t cut = limit;
  // Never cut inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

std::string quotedShort(std::string_view text, std::size_t limit) { return "\"" + shortened(text, limit) + "\""; }

bool readTextFile(const std::string& path, std::string& out, std::string& error) {
  // Non-blocking, so that opening a pipe returns at once and is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot be opened";
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    error = path + ": cannot be read: " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = path + ": not a regular file (" +
            (S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a pipe" : "a device or a socket") + ")";
  } else if (static_cast<std::size_t>(st.st_size) > kMaxTextFileBytes) {
    error = path + ": " + std::to_string(st.st_size) + " bytes, more than the " +
            std::to_string(kMaxTextFileBytes >> 20) + " MB a content file may hold";
  } else {
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    ok = true;
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;  // shrank while we read: take what is there
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (ok) out = std::move(text);
  }
  ::close(fd);
  return ok;
}

std::string lineAndColumn(const std::string& text, std::size_t byte) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

namespace {

// A character iterator that tells where the parser has read to, so that errors found in the
// parser's events (too deep) have a line and a column like the parser's own.
struct TrackedChars {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  const char** readTo = nullptr;

  reference operator*() const { return *p; }
  TrackedChars& operator++() {
    ++p;
    if (readTo) *readTo = p;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars old = *this;
    ++*this;
    return old;
  }
  bool operator==(const TrackedChars& o) const { return p == o.p; }
  bool operator!=(const TrackedChars& o) const { return p != o.p; }
};


// Builds the document through the library's own builder, keeping the place in the document
// (for messages) and the nesting depth (to stop before it grows without end).
class CheckedBuilder {
 public:
  using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  CheckedBuilder(Json& out, const std::string& text, const char** readTo)
      : dom_(out, /*allow_exceptions=*/false), text_(text), readTo_(readTo) {}

  bool null() { return value() && dom_.null(); }
  bool boolean(bool v) { return value() && dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return value() && dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return value() && dom_.number_float(v, s); }
  bool string(string_t& v) { return value() && dom_.string(v); }
  bool binary(binary_t& v) { return value() && dom_.binary(v); }

  bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
  bool key(string_t& k) {
    places_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    places_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
  bool end_array() {
    places_.pop_back();
    return dom_.end_array();
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    const std::string at = lineAndColumn(text_, position > 0 ? position - 1 : 0);
    if (e.id == 406) {  // a number the lexer read as infinite: placed where it begins
      const std::size_t begin = position >= token.size() ? position - token.size() : 0;
      error_ = lineAndColumn(text_, begin) + ": the number " + shortened(token) + " is beyond the range of a double" + placeText(true);
    } else {
      std::string what = e.what();
      if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
      // The library quotes the token it read last; a runaway string would come whole.
      if (auto p = what.find("; last read: '"); p != std::string::npos && what.size() - p > 100)
        what = what.substr(0, p + 14) + shortened(std::string_view(what).substr(p + 14)) + "'";
      error_ = at + ": " + what;
    }
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  struct Place {
    bool array = false;
    std::size_t count = 0;  // array: values begun so far
    std::string key;        // object: the key read last
  };

  // Counts a value that begins in the innermost array.
  bool value() {
    if (!places_.empty() && places_.back().array) ++places_.back().count;
    return true;
  }

  bool open(bool array) {
    value();
    if (places_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      const std::size_t byte = static_cast<std::size_t>(*readTo_ - text_.data());
      error_ = lineAndColumn(text_, byte > 0 ? byte - 1 : 0) + ": values nest deeper than " +
               std::to_string(kMaxJsonDepth) + " levels of lists and objects" + placeText(false);
      return false;
    }
    places_.push_back({array, 0, {}});
    return true;
  }

  // " (at objects[0].fields.speed)": `pending` when the value at fault has not begun yet.
  std::string placeText(bool pending) const {
    std::string s;
    for (std::size_t i = 0; i < places_.size(); ++i) {
      const Place& p = places_[i];
      if (p.array) {
        const bool innermost = i + 1 == places_.size();
        s += "[" + std::to_string(innermost && pending ? p.count : p.count - 1) + "]";
      } else {
        s += (s.empty() ? "" : ".") + shortened(p.key, 40);
      }
      if (s.size() > 2 * kMessageValueChars) return " (at " + shortened(s, 2 * kMessageValueChars) + ")";
    }
    return s.empty() ? "" : " (at " + s + ")";
  }

  DomBuilder dom_;
  const std::string& text_;
  const char** readTo_;
  std::vector<Place> places_;
  std::string error_;
};

}  // namespace

bool parseJsonWithComments(const std::string& text, Json& out, std::string& error) {
  const char* readTo = text.data();
  TrackedChars first{text.data(), &readTo};
  TrackedChars last{text.data() + text.size(), nullptr};
  Json doc;
  CheckedBuilder builder(doc, text, &readTo);
  bool ok = Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, /*strict=*/true,
                            /*ignore_comments=*/true);
  if (!ok) {
    error = builder.error().empty() ? "the JSON could not be read" : builder.error();
    return false;
  }
  out = std::move(doc);
  return true;
}

}  // namespace qp
