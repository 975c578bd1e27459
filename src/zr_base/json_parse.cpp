#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/json_source.h"
#include "zr_base/json_stream.h"
#include "zr_base/memory_claim.h"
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
    // Not by folding the case with a bit: that would take control bytes for digits.
    const auto value = std::string_view("0123456789abcdef0123456789ABCDEF").find(digit);
    if (value == std::string_view::npos) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(value % 16);
  }
  return unit;
}

bool is_high(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

/// The backslash of the next escaped UTF-16 surrogate without its partner, from `at` on; none when there is no more.
/// JavaScript writes one for a text cut in the middle of an emoji, and the parser would refuse the whole text for it:
/// it reads as U+FFFD. Given `waits`, an escape that may go on past the end of the text ends the walk, and `waits`
/// takes its place.
std::size_t next_lone_surrogate(std::string_view text, std::size_t at, std::size_t* waits = nullptr) {
  constexpr std::size_t pair_length = 12;
  for (at = text.find('\\', at); at != std::string_view::npos; at = text.find('\\', at)) {
    if (waits && text.size() - at < pair_length) {
      *waits = at;
      return std::string_view::npos;
    }
    const auto unit = escaped_unit(text, at);
    if (!unit || !(is_high(*unit) || is_low(*unit))) {
      at += 2;  // An escape of one character, the escaped backslash included, or one the parser will refuse.
      continue;
    }
    if (is_high(*unit)) {
      const auto next = escaped_unit(text, at + 6);
      if (next && is_low(*next)) {
        at += pair_length;
        continue;
      }
    }
    return at;
  }
  return at;
}

/// Where the four digits of each lone surrogate begin.
std::vector<const char*> lone_surrogates(std::string_view text) {
  std::vector<const char*> found;
  for (auto at = next_lone_surrogate(text, 0); at != std::string_view::npos; at = next_lone_surrogate(text, at + 6))
    found.push_back(text.data() + at + 2);
  return found;
}

/// What a literal that `read` ends in is, where it begins as null, true or false and is none of them: a word that
/// does not read, or a text that ended inside one. Given the characters that the parser read, the one that did not fit
/// the word last, unless the text ended first.
std::optional<std::string> broken_word(std::string_view read) {
  const bool ended_inside = !read.empty() && text::is_ascii_letter(read.back());
  if (!ended_inside && !read.empty()) read.remove_suffix(1);
  const auto before = std::find_if_not(read.rbegin(), read.rend(), [](char c) { return text::is_ascii_letter(c); });
  const std::string_view word(before.base(), read.end());
  if (word.empty() || std::string_view("ntf").find(word.front()) == std::string_view::npos) return std::nullopt;
  const bool is_start = std::ranges::any_of(std::array<std::string_view, 3>{"null", "true", "false"},
                                            [&](std::string_view literal) { return literal.starts_with(word); });
  return ended_inside && is_start ? "EOF while parsing a value" : "expected ident";
}

/// The parser's own message quotes the text, which may hold a secret.
std::string reword(std::string_view message, std::string_view read) {
  const auto says = [&](std::string_view words) { return text::contains(message, words); };
  if (says("invalid literal"))
    if (auto broken = broken_word(read)) return *std::move(broken);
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

/// What the parser asks of an iterator over the text.
struct CharInput {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;
};

/// Follows the text as the parser reads it, and stops it once a token, or the run of blanks and brackets between two,
/// is longer than its bound. The parser gathers each whole before it tells of it, so a bound asked of its values
/// would come only after a gigabyte of one string had been read into memory twice over.
class TokenGauge {
 public:
  TokenGauge() = default;
  explicit TokenGauge(TokenBounds bounds) : bounds_(bounds) {}

  /// Asked at each mebibyte of a text or key being read whether the memory that it takes, in all, has room; a text
  /// without it is refused there, for the reason that the builder gives. The parser gathers it twice over, each in a
  /// buffer that doubles, one after the other: while the second grows, its old room is held beside its new and the
  /// first's, five times the text at the mebibyte where both double.
  std::function<bool(std::uint64_t)> has_room_for;

  /// Of each byte the parser takes; false once the text is refused.
  bool step(char byte) {
    switch (in_) {
      case In::String:
      case In::Key:
        if (escaped_) {
          escaped_ = false;
        } else if (byte == '\\') {
          escaped_ = true;
        } else if (byte == '"') {
          in_ = In::Gap;
          length_ = 0;
          return true;
        }
        if (has_room_for && length_ % long_text == 0 && length_ && !has_room_for(5 * length_)) {
          refused_ = "";
          without_room_ = true;
          return false;
        }
        return grow(in_ == In::Key ? bounds_.most_key_bytes : bounds_.most_string_bytes,
                    in_ == In::Key ? "a key" : "a text");
      case In::Number:
        if ((byte >= '0' && byte <= '9') || byte == '.' || byte == 'e' || byte == 'E' || byte == '+' || byte == '-')
          return grow(bounds_.most_number_bytes, "a number");
        return between(byte);
      case In::Word:
        if (byte >= 'a' && byte <= 'z') return grow(bounds_.most_number_bytes, "a word");
        return between(byte);
      case In::Gap: return between(byte);
    }
    return true;
  }

  const std::optional<std::string>& refused() const { return refused_; }
  /// Refused by `has_room_for`, whose builder knows why.
  bool refused_without_room() const { return without_room_; }

 private:
  enum class In : std::uint8_t { Gap, String, Key, Number, Word };
  static constexpr std::uint64_t long_text = std::uint64_t{1} << 20;

  bool between(char byte) {
    in_ = In::Gap;
    switch (byte) {
      case '"': return start(expects_key_ ? In::Key : In::String);
      case 't':
      case 'f':
      case 'n': return start(In::Word);
      case '{':
      case '[':
        objects_.push_back(byte == '{');
        expects_key_ = byte == '{';
        break;
      case '}':
      case ']':
        if (!objects_.empty()) objects_.pop_back();
        expects_key_ = false;
        break;
      case ',': expects_key_ = !objects_.empty() && objects_.back(); break;
      case ':': expects_key_ = false; break;
      default:
        if (byte == '-' || (byte >= '0' && byte <= '9')) return start(In::Number);
    }
    return grow(bounds_.most_gap_bytes, "what stands between two values");
  }

  bool start(In token) {
    in_ = token;
    length_ = 0;
    escaped_ = false;
    return grow(~std::uint64_t{0}, "");
  }

  bool grow(std::uint64_t most, const char* what) {
    if (++length_ <= most) return true;
    refused_ = fmt::format("{} is longer than {} bytes", what, most);
    return false;
  }

  TokenBounds bounds_;
  In in_ = In::Gap;
  std::uint64_t length_ = 0;
  bool escaped_ = false;
  bool expects_key_ = false;
  /// Of each open container, whether it is an object.
  std::vector<bool> objects_;
  std::optional<std::string> refused_;
  bool without_room_ = false;
};

/// What the values of a tree take in memory as it is built: the slots of arrays as they are allocated, the nodes of
/// objects, and what texts and containers point to. Near enough to bound a tree by, not to the byte.
namespace memory {

constexpr std::uint64_t heap(std::uint64_t bytes) { return (bytes + 15) / 16 * 16 + 16; }

/// Outside the slot that holds it.
std::uint64_t own(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: {
      const auto length = value.get_ref<const std::string&>().size();
      return heap(sizeof(std::string)) + (length > 15 ? heap(length + 1) : 0);
    }
    case Json::value_t::array: return heap(sizeof(Json::array_t));
    case Json::value_t::object: return heap(sizeof(Json::object_t));
    default: return 0;
  }
}

/// The node of an object's member, its key's text and the slot of its value.
std::uint64_t member(const std::string& key) {
  return heap(4 * sizeof(void*) + sizeof(std::string) + sizeof(Json)) + (key.size() > 15 ? heap(key.size() + 1) : 0);
}

std::uint64_t slots(std::size_t capacity) { return capacity ? heap(capacity * sizeof(Json)) : 0; }

/// Empties the value from its last leaf up. Its own destructor first moves every member of an array into a list
/// of its own: a refused tree would take twice its memory as it went, after its share was given back.
void release(Json& value) {
  if (auto* slots = value.get_ptr<Json::array_t*>()) {
    for (; !slots->empty(); slots->pop_back()) release(slots->back());
    Json::array_t().swap(*slots);
  } else if (auto* members = value.get_ptr<Json::object_t*>()) {
    for (auto& [key, member] : *members) release(member);
    members->clear();
  }
}

}  // namespace memory

/// Thrown by a cursor whose gauge refused the text, to end the parse where it stands. Met at the end of the text
/// instead, the parser would copy the token it was reading into its message, twice, and the message once more: a
/// refused text of 4 MB took 16 MB beside what its reader had claimed for it.
struct TextRefused {};

/// Walks the text for the parser and tells how far it has come.
struct Cursor : CharInput {
  const char* at;
  const char** reached;
  /// Digits of lone surrogates not yet passed, ending with the end of the text.
  const char* const* mend = nullptr;
  TokenGauge* gauge = nullptr;

  char operator*() const {
    if (mend && static_cast<std::size_t>(at - *mend) < replacement_digits.size()) return replacement_digits[at - *mend];
    // The parser takes a NUL for the end of the text; any other control character it refuses, as it should.
    return *at == '\0' ? '\x01' : *at;
  }
  Cursor& operator++() {
    if (gauge && !gauge->step(*at)) {
      *reached = at;
      throw TextRefused{};
    }
    *reached = ++at;
    if (mend && at == *mend + replacement_digits.size()) ++mend;
    return *this;
  }
  bool operator==(const Cursor& other) const { return at == other.at; }
};

/// The parser's events, which both builders take alike: a value goes to the builder's `add`, a container to its `open`
/// and `close`, and a fault of the text is kept in this program's words. Each builder takes the keys in its own way.
template <class Builder>
class SaxEvents {
 public:
  bool null() { return self().add(nullptr); }
  bool boolean(bool value) { return self().add(value); }
  bool number_integer(std::int64_t value) { return self().add(value); }
  bool number_unsigned(std::uint64_t value) { return self().add(value); }
  bool number_float(double value, const std::string&) { return self().add(value); }
  bool string(std::string& value) { return self().add(std::string(value)); }
  bool binary(Json::binary_t&) { return false; }
  bool start_array(std::size_t) { return self().open(Json::array()); }
  bool start_object(std::size_t) { return self().open(Json::object()); }
  bool end_array() { return self().close(); }
  bool end_object() { return self().close(); }

  bool parse_error(std::size_t, const std::string& read, const std::exception& error) {
    if (failure_.empty()) failure_ = reword(error.what(), read);
    return false;
  }

 protected:
  /// Whether a key is one already read in its object, where surrogates without partners made the two one: both
  /// read as U+FFFD. The text fails then, as for any other repeat that would lose a value without a word.
  bool mended_into_repeat(const std::string& name, bool already_there) {
    if (!already_there || !text::contains(name, "\uFFFD")) return false;
    failure_ = fmt::format("duplicate field `{}`", name);
    return true;
  }

  /// Whether a container inside `open` others is one too many; the text then fails.
  bool too_deep(std::size_t open) {
    if (open < depth_limit) return false;
    failure_ = "recursion limit exceeded";
    fault_kind_ = JsonFault::Kind::Refused;
    return true;
  }

  /// Fails the text by one of its bounds; always false.
  bool refuse(std::string why) {
    failure_ = std::move(why);
    fault_kind_ = JsonFault::Kind::Refused;
    return false;
  }

  std::string failure_;
  JsonFault::Kind fault_kind_ = JsonFault::Kind::Broken;

 private:
  Builder& self() { return static_cast<Builder&>(*this); }
};

/// Claimed a sixteenth at a time, so that the shared count is not asked at every value.
/// Without a claim, what the program reads of its own is bounded only by its own bounds: it never waits on answers.
bool held_within(MemoryClaim* claim, std::uint64_t used, std::string& failure, JsonFault::Kind& kind) {
  constexpr std::uint64_t step = most_json_memory / 16;
  if (!claim || used <= claim->held() || claim->hold((used / step + 1) * step)) return true;
  failure = fmt::format("what is read from outside takes more than {} MB", most_outside_memory >> 20);
  kind = JsonFault::Kind::Crowded;
  return false;
}

/// What a full array's slots take once it grows: the old are copied into the new, so both are held while it does.
std::uint64_t growth_of(const Json* array) {
  const auto* slots = array->get_ptr<const Json::array_t*>();
  if (!slots || slots->size() < slots->capacity()) return 0;
  return memory::slots(std::max<std::size_t>(1, 2 * slots->capacity()));
}

class TreeBuilder : public SaxEvents<TreeBuilder> {
 public:
  TreeBuilder(std::string_view text, JsonSource* source, bool shares_memory = false)
      : text_(text), reached_(text.data()), source_(source) {
    if (!shares_memory) return;
    claim_.emplace();
    gauge_.has_room_for = [this](std::uint64_t bytes) { return has_room_for(bytes); };
  }
  /// What is left of a refused tree goes while its share is still held.
  ~TreeBuilder() { memory::release(root_); }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  Result<Json, JsonFault> build() {
    const char* const end_of_text = text_.data() + text_.size();
    mends_ = lone_surrogates(text_);
    mends_.push_back(end_of_text);
    const Cursor begin{{}, text_.data(), &reached_, mends_.data(), &gauge_}, end{{}, end_of_text, &reached_};
    bool parsed = false;
    try {
      parsed = Json::sax_parse(begin, end, this);
    } catch (const TextRefused&) {
    }
    // A refused token ends the text early, where what came before may still read as a whole value.
    if (gauge_.refused() && !gauge_.refused_without_room())
      return fail(JsonFault{JsonFault::Kind::Refused, *gauge_.refused() + position_suffix(text_, offset())});
    if (!parsed || gauge_.refused()) return fail(JsonFault{fault_kind_, failure_ + position_suffix(text_, offset())});
    return std::move(root_);
  }

  bool key(std::string& name) {
    if (mended_into_repeat(name, entries()->contains(name))) return false;
    if (source_) source_->keys[entries()].push_back({name, offset()});
    const auto [member, added] = entries()->try_emplace(name);
    member_ = &member->second;
    return !added || takes_memory(memory::member(name));
  }

 private:
  friend class SaxEvents<TreeBuilder>;

  std::size_t offset() const { return reached_ - text_.data(); }
  Json::object_t* entries() const { return open_.back()->get_ptr<Json::object_t*>(); }

  Json& place(Json&& value) {
    used_ += memory::own(value);
    if (open_.empty()) {
      used_ += sizeof(Json);
      return root_ = std::move(value);
    }
    if (open_.back()->is_array()) {
      auto& slots = *open_.back()->get_ptr<Json::array_t*>();
      const auto before = slots.capacity();
      auto& placed = slots.emplace_back(std::move(value));
      used_ += memory::slots(slots.capacity()) - memory::slots(before);
      return placed;
    }
    return *member_ = std::move(value);
  }

  bool takes_memory(std::uint64_t bytes) {
    used_ += bytes;
    if (used_ > most_json_memory) return refuse(fmt::format("the value takes more than {} MB", most_json_memory >> 20));
    return held_within(claim_ ? &*claim_ : nullptr, used_, failure_, fault_kind_);
  }

  /// Whether what is held, and `bytes` more for a while, is within the bound and has room in the share.
  bool has_room_for(std::uint64_t bytes) {
    if (used_ + bytes > most_json_memory)
      return refuse(fmt::format("the value takes more than {} MB", most_json_memory >> 20));
    return held_within(claim_ ? &*claim_ : nullptr, used_ + bytes, failure_, fault_kind_);
  }
  bool has_room_to_place() { return open_.empty() || has_room_for(growth_of(open_.back())); }

  bool add(Json value) { return has_room_to_place() && (place(std::move(value)), takes_memory(0)); }
  bool close() { return open_.pop_back(), true; }

  bool open(Json container) {
    if (too_deep(open_.size()) || !has_room_to_place()) return false;
    open_.push_back(&place(std::move(container)));
    if (source_ && open_.back()->is_object()) source_->keys[entries()].clear();
    return takes_memory(0);
  }

  std::string_view text_;
  const char* reached_;
  JsonSource* source_;
  Json root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
  std::vector<const char*> mends_;
  TokenGauge gauge_;
  std::uint64_t used_ = 0;
  std::optional<MemoryClaim> claim_;
};

/// The pieces with every lone surrogate's digits made U+FFFD's, as `lone_surrogates` finds them; an escape that may
/// go on in the next piece waits for it.
class MendedPieces {
 public:
  explicit MendedPieces(const std::function<std::string()>& next_piece) : next_piece_(next_piece) {}

  std::string next() {
    while (!ended_) {
      auto piece = next_piece_();
      ended_ = piece.empty();
      carried_ += piece;
      if (auto given = mend(); !given.empty()) return given;
    }
    return std::exchange(carried_, {});
  }

 private:
  std::string mend() {
    std::string& text = carried_;
    std::size_t cut = text.size();
    auto* const waits = ended_ ? nullptr : &cut;
    for (auto at = next_lone_surrogate(text, 0, waits); at != std::string::npos;
         at = next_lone_surrogate(text, at + 6, waits))
      text.replace(at + 2, replacement_digits.size(), replacement_digits);
    auto given = text.substr(0, cut);
    text.erase(0, cut);
    return given;
  }

  const std::function<std::string()>& next_piece_;
  std::string carried_;
  bool ended_ = false;
};

/// Where the parser is in the pieces, for its messages and the bounds.
struct PiecePlace {
  MendedPieces pieces;
  TokenGauge gauge;
  std::string piece;
  std::size_t at = 0;
  bool ended = false;
  std::uint64_t offset = 0;
  std::uint64_t line = 1;
  std::uint64_t column = 0;

  /// Asked for every character: the next piece is taken only once this one is used up.
  bool at_end() { return at == piece.size() && !take_next(); }

  /// Whether a piece with characters came.
  bool take_next() {
    while (!ended && at == piece.size()) {
      piece = pieces.next();
      at = 0;
      ended = piece.empty();
    }
    return !ended;
  }
};

struct PieceCursor : CharInput {
  PiecePlace* place;
  bool is_end;

  char operator*() const {
    place->at_end();
    const char byte = place->piece[place->at];
    return byte == '\0' ? '\x01' : byte;
  }
  PieceCursor& operator++() {
    place->at_end();
    const char byte = place->piece[place->at++];
    if (!place->gauge.step(byte)) {
      // The rest is never read.
      place->piece.clear();
      place->at = 0;
      place->ended = true;
      throw TextRefused{};
    }
    ++place->offset;
    if (byte == '\n')
      ++place->line, place->column = 0;
    else
      ++place->column;
    return *this;
  }
  bool operator==(const PieceCursor& other) const {
    if (is_end == other.is_end) return true;
    return place->at_end();
  }
};

class PieceBuilder : public SaxEvents<PieceBuilder> {
 public:
  PieceBuilder(const std::function<std::string()>& next_piece, JsonTaker& taker, PieceBounds bounds)
      : place_{MendedPieces(next_piece)}, taker_(taker), bounds_(bounds) {
    if (!bounds.shares_memory) return;
    claim_.emplace();
    place_.gauge.has_room_for = [this](std::uint64_t bytes) { return has_room_for(bytes); };
  }
  /// What is left of a refused tree goes while its share is still held.
  ~PieceBuilder() {
    memory::release(taken_value_);
    memory::release(root_);
  }
  PieceBuilder(const PieceBuilder&) = delete;
  PieceBuilder& operator=(const PieceBuilder&) = delete;

  Result<Json, JsonFault> build() {
    const PieceCursor begin{{}, &place_, false}, end{{}, &place_, true};
    bool parsed = false;
    try {
      parsed = Json::sax_parse(begin, end, this);
    } catch (const TextRefused&) {
    }
    const auto refused = place_.gauge.refused_without_room() ? std::nullopt : place_.gauge.refused();
    if (!parsed || place_.gauge.refused()) {
      if (taken_failure_) return fail(JsonFault{JsonFault::Kind::Broken, *taken_failure_});
      return fail(
          JsonFault{refused ? JsonFault::Kind::Refused : fault_kind_,
                    fmt::format("{} at line {} column {}", refused ? *refused : failure_, place_.line, place_.column)});
    }
    return std::move(root_);
  }

  bool key(std::string& name) {
    // The keys of what is handed over are not kept in the object, so those that may be mended repeats are.
    if (text::contains(name, "\uFFFD")) {
      auto& keys = open_.back().mended_keys;
      if (mended_into_repeat(name, std::ranges::find(keys, name) != keys.end())) return false;
      keys.push_back(name);
    }
    key_ = std::move(name);
    return within_bounds();
  }

 private:
  friend class SaxEvents<PieceBuilder>;

  struct Open {
    Json* value;
    std::size_t count = 0;
    /// Whether it has a step in `path_`.
    bool stepped = false;
    std::vector<std::string> mended_keys;
  };

  bool within_bounds() {
    if (taken_) {
      if (place_.offset - taken_from_ <= bounds_.most_taken_bytes) return true;
      return refuse(fmt::format("a value is longer than {} bytes", bounds_.most_taken_bytes));
    }
    if (place_.offset - taken_bytes_ <= bounds_.most_kept_bytes) return true;
    return refuse(fmt::format("the text is longer than {} bytes", bounds_.most_kept_bytes));
  }

  bool give(Json value) {
    std::vector<Json*> around;
    for (const auto& container : open_) around.push_back(container.value);
    if (auto taken = taker_.take(around, std::move(value)); !taken) {
      taken_failure_ = std::move(taken.error());
      return false;
    }
    taken_bytes_ += place_.offset - taken_from_;
    return true;
  }

  /// Places the value and gives it, or the container it goes into; none when it was handed over.
  Json* place(Json&& value, bool is_container) {
    if (open_.empty()) return &(root_ = std::move(value));
    Open& parent = open_.back();
    const std::string step = parent.value->is_array() ? std::to_string(parent.count) : key_;
    ++parent.count;
    if (!taken_) {
      path_.push_back(step);
      if (taker_.takes(path_)) {
        taken_from_ = place_.offset;
        if (!is_container) {
          path_.pop_back();
          give(std::move(value));
          return nullptr;
        }
        taken_used_ = sizeof(Json) + memory::own(value);
        taken_value_ = std::move(value);
        taken_ = true;
        open_.push_back({&taken_value_, 0, true});
        return nullptr;
      }
      if (!is_container) path_.pop_back();
    }
    Json* placed = nullptr;
    std::uint64_t used = memory::own(value);
    if (parent.value->is_array()) {
      auto& slots = *parent.value->get_ptr<Json::array_t*>();
      const auto before = slots.capacity();
      placed = &slots.emplace_back(std::move(value));
      used += memory::slots(slots.capacity()) - memory::slots(before);
    } else {
      const auto [member, added] = parent.value->get_ptr<Json::object_t*>()->try_emplace(step);
      member->second = std::move(value);
      placed = &member->second;
      if (added) used += memory::member(step);
    }
    (taken_ ? taken_used_ : kept_used_) += used;
    if (is_container) open_.push_back({placed, 0, !taken_});
    return placed;
  }

  /// Of the tree and of the value being gathered to be handed over, which is held beside it until it is whole.
  bool within_memory() {
    if (kept_used_ + taken_used_ > bounds_.most_tree_memory)
      return refuse(fmt::format("the value takes more than {} MB", bounds_.most_tree_memory >> 20));
    return held_within(claim_ ? &*claim_ : nullptr, kept_used_ + taken_used_, failure_, fault_kind_);
  }

  /// Whether what is held, and `bytes` more for a while, is within the bound and has room in the share.
  bool has_room_for(std::uint64_t bytes) {
    if (kept_used_ + taken_used_ + bytes > bounds_.most_tree_memory)
      return refuse(fmt::format("the value takes more than {} MB", bounds_.most_tree_memory >> 20));
    return held_within(claim_ ? &*claim_ : nullptr, kept_used_ + taken_used_ + bytes, failure_, fault_kind_);
  }
  bool has_room_to_place() { return open_.empty() || has_room_for(growth_of(open_.back().value)); }

  bool add(Json value) {
    if (!within_bounds() || !has_room_to_place()) return false;
    if (open_.empty()) kept_used_ += sizeof(Json) + memory::own(value);
    place(std::move(value), false);
    return !taken_failure_ && within_memory();
  }

  bool open(Json container) {
    if (too_deep(open_.size()) || !within_bounds() || !has_room_to_place()) return false;
    if (open_.empty()) {
      kept_used_ += sizeof(Json) + memory::own(container);
      root_ = std::move(container);
      open_.push_back({&root_, 0, false});
      return true;
    }
    place(std::move(container), true);
    return !taken_failure_ && within_memory();
  }

  bool close() {
    const Open closed = std::move(open_.back());
    open_.pop_back();
    if (closed.stepped) path_.pop_back();
    if (taken_ && closed.value == &taken_value_) {
      taken_ = false;
      taken_used_ = 0;
      return give(std::move(taken_value_));
    }
    return within_bounds();
  }

  PiecePlace place_;
  JsonTaker& taker_;
  const PieceBounds bounds_;
  Json root_;
  std::vector<Open> open_;
  std::vector<std::string> path_;
  std::string key_;
  bool taken_ = false;
  Json taken_value_;
  std::uint64_t taken_from_ = 0;
  std::uint64_t taken_bytes_ = 0;
  std::uint64_t kept_used_ = 0;
  std::uint64_t taken_used_ = 0;
  std::optional<MemoryClaim> claim_;
  std::optional<std::string> taken_failure_;
};

}  // namespace

Result<Json> parse_json(std::string_view text) {
  return TreeBuilder(text, nullptr).build().map_error(&JsonFault::text);
}
Result<Json> parse_json(std::string_view text, JsonSource& source) {
  return TreeBuilder(text, &source).build().map_error(&JsonFault::text);
}
Result<Json, JsonFault> parse_answer_json(std::string_view text) { return TreeBuilder(text, nullptr, true).build(); }

Result<Json, JsonFault> parse_json_pieces(const std::function<std::string()>& next_piece, JsonTaker& taker,
                                          PieceBounds bounds) {
  return PieceBuilder(next_piece, taker, bounds).build();
}

std::uint64_t json_memory(const Json& value) {
  std::uint64_t used = sizeof(Json) + memory::own(value);
  if (const auto* slots = value.get_ptr<const Json::array_t*>()) {
    used += memory::slots(slots->capacity()) - slots->size() * sizeof(Json);
    for (const auto& entry : *slots) used += json_memory(entry);
  } else if (const auto* members = value.get_ptr<const Json::object_t*>()) {
    for (const auto& [key, entry] : *members) used += memory::member(key) - sizeof(Json) + json_memory(entry);
  }
  return used;
}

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
