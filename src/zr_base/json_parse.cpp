#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/json_source.h"
#include "zr_base/text.h"

namespace zr_base {
namespace {

constexpr std::size_t depth_limit = 128;

constexpr std::string_view replacement_digits = "fffd";

/// The code unit of the escape that starts at `at` ("\\u" and four hexadecimal digits), if it is whole.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  if (text.size() - at < 6 || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (const char digit : text.substr(at + 2, 4)) {
    const auto value = std::string_view("0123456789abcdef").find(static_cast<char>(digit | 0x20));
    if (value == std::string_view::npos) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(value);
  }
  return unit;
}

bool is_high(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

/// Where the four digits of each escaped UTF-16 surrogate without its partner begin. JavaScript writes one for a
/// text cut in the middle of an emoji, and the parser would refuse the whole text for it: it reads as U+FFFD.
std::vector<const char*> lone_surrogates(std::string_view text) {
  std::vector<const char*> found;
  for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
    const auto unit = escaped_unit(text, at);
    if (!unit || !(is_high(*unit) || is_low(*unit))) {
      at += 2;  // An escape of one character, the escaped backslash included, or one the parser will refuse.
      continue;
    }
    if (is_high(*unit)) {
      const auto next = escaped_unit(text, at + 6);
      if (next && is_low(*next)) {
        at += 12;
        continue;
      }
    }
    found.push_back(text.data() + at + 2);
    at += 6;
  }
  return found;
}

/// Walks the text for the parser and tells how far it has come.
struct Cursor {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  const char* at;
  const char** reached;
  /// Digits of lone surrogates not yet passed, ending with the end of the text.
  const char* const* mend = nullptr;

  char operator*() const {
    if (mend && static_cast<std::size_t>(at - *mend) < replacement_digits.size()) return replacement_digits[at - *mend];
    // The parser takes a NUL for the end of the text; any other control character it refuses, as it should.
    return *at == '\0' ? '\x01' : *at;
  }
  Cursor& operator++() {
    *reached = ++at;
    if (mend && at == *mend + replacement_digits.size()) ++mend;
    return *this;
  }
  bool operator==(const Cursor& other) const { return at == other.at; }
};

class TreeBuilder {
 public:
  TreeBuilder(std::string_view text, JsonSource* source) : text_(text), reached_(text.data()), source_(source) {}

  Result<Json> build() {
    const char* const end_of_text = text_.data() + text_.size();
    mends_ = lone_surrogates(text_);
    mends_.push_back(end_of_text);
    const Cursor begin{text_.data(), &reached_, mends_.data()}, end{end_of_text, &reached_};
    if (!Json::sax_parse(begin, end, this)) return fail(failure_ + position_suffix(text_, offset()));
    return std::move(root_);
  }

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(std::int64_t value) { return add(value); }
  bool number_unsigned(std::uint64_t value) { return add(value); }
  bool number_float(double value, const std::string&) { return add(value); }
  bool string(std::string& value) { return add(std::string(value)); }
  bool binary(Json::binary_t&) { return false; }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }
  bool end_object() { return close(); }

  bool start_object(std::size_t) {
    if (!open(Json::object())) return false;
    if (source_) source_->keys[entries()].clear();
    return true;
  }

  bool key(std::string& name) {
    if (source_) source_->keys[entries()].push_back({name, offset()});
    member_ = &(*entries())[name];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const std::exception& error) {
    failure_ = reword(error.what());
    return false;
  }

 private:
  std::size_t offset() const { return reached_ - text_.data(); }
  Json::object_t* entries() const { return open_.back()->get_ptr<Json::object_t*>(); }

  Json& place(Json&& value) {
    if (open_.empty()) return root_ = std::move(value);
    if (open_.back()->is_array()) return open_.back()->emplace_back(std::move(value));
    return *member_ = std::move(value);
  }

  bool add(Json value) { return place(std::move(value)), true; }
  bool close() { return open_.pop_back(), true; }

  bool open(Json container) {
    if (open_.size() == depth_limit) return failure_ = "recursion limit exceeded", false;
    open_.push_back(&place(std::move(container)));
    return true;
  }

  /// The parser's own message quotes the text, which may hold a secret.
  std::string reword(std::string_view message) const {
    const auto says = [&](std::string_view words) { return text::contains(message, words); };
    if (says("number overflow")) return "number out of range";
    if (message.ends_with("expected end of input")) return "trailing characters";
    if (says("missing closing quote")) return "EOF while parsing a string";
    if (says("unexpected end of input")) {
      if (says("parsing object")) return "EOF while parsing an object";
      return says("parsing array") ? "EOF while parsing a list" : "EOF while parsing a value";
    }
    if (says("parsing object separator")) return "expected `:`";
    if (says("invalid string")) return "invalid string";
    if (says("invalid number")) return "invalid number";
    if (says("parsing object key")) return "key must be a string";
    if (says("parsing object")) return "expected `,` or `}`";
    return says("parsing array") ? "expected `,` or `]`" : "expected value";
  }

  std::string_view text_;
  const char* reached_;
  JsonSource* source_;
  Json root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
  std::string failure_;
  std::vector<const char*> mends_;
};

}  // namespace

Result<Json> parse_json(std::string_view text) { return TreeBuilder(text, nullptr).build(); }
Result<Json> parse_json(std::string_view text, JsonSource& source) { return TreeBuilder(text, &source).build(); }

std::string position_suffix(std::string_view text, std::size_t offset) {
  const auto before = text.substr(0, offset);
  return fmt::format(" at line {} column {}", std::ranges::count(before, '\n') + 1,
                     before.size() - (before.rfind('\n') + 1));
}

FreeJson::FreeJson(Json value) : value_(std::make_shared<const Json>(std::move(value))) {}

const Json& FreeJson::operator*() const {
  static const Json null;
  return value_ ? *value_ : null;
}

bool FreeJson::operator==(const FreeJson& other) const { return **this == *other; }

}  // namespace zr_base
