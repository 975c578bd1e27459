// What a hostile or broken text costs the reader: it is refused at its bounds, whatever the length of the body.
#include <fstream>
#include <functional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zr_base/json_stream.h"
#include "zr_base/text.h"

namespace zr_base {
namespace {

constexpr std::uint64_t gib = std::uint64_t{1} << 30;
constexpr std::uint64_t mib = std::uint64_t{1} << 20;

/// The budget of the whole program, whatever the office answers.
constexpr double budget_mb = 150;

/// What an answer is read with: a value handed over may be as long as a whole answer, the rest of the tree is kept.
constexpr PieceBounds answer_bounds{.most_taken_bytes = 32 * mib, .most_kept_bytes = 64 * mib};

double peak_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(line.find(':') + 1)) / 1024;
  return 0;
}

/// With what the heap keeps of freed memory handed back first: what earlier tests freed would otherwise stay resident,
/// and a text refused later would be gathered there without raising the peak.
double resident_mb() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(line.find(':') + 1)) / 1024;
  return 0;
}

/// From here on the peak counts anew.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

/// `before`, then `repeated` over and over to `bytes` in all, then `after`, made piece by piece as they are asked for,
/// so that the test itself never holds more than one piece.
std::function<std::string()> flood(std::string before, std::string repeated, std::uint64_t bytes, std::string after) {
  const std::size_t piece_size = (64 << 10) / repeated.size() * repeated.size();
  std::string piece;
  while (piece.size() < piece_size) piece += repeated;
  auto left = bytes - before.size() - after.size();
  return [=, first = true, last = true]() mutable -> std::string {
    if (std::exchange(first, false)) return before;
    if (left > 0) {
      const auto size = std::min<std::uint64_t>(left, piece.size());
      left -= size;
      return piece.substr(0, size);
    }
    return std::exchange(last, false) ? after : std::string();
  };
}

/// Hands over the entries of the top array, as a pull hands over its records.
struct EntriesTaken : JsonTaker {
  bool takes(std::span<const std::string> path) override { return path.size() == 1; }
  Result<> take(std::span<Json* const>, Json) override { return {}; }
};

struct NothingTaken : JsonTaker {
  bool takes(std::span<const std::string>) override { return false; }
  Result<> take(std::span<Json* const>, Json) override { return {}; }
};

struct Shape {
  const char* what;
  const char* before;
  const char* repeated;
  const char* after;
  std::uint64_t bytes;
  /// Where the reader stopped, in its own words.
  const char* refused;
};

TEST(JsonBounds, RefusesAHugeTokenOrTreeAtItsBoundWithinTheBudget) {
  const Shape shapes[] = {
      {"a text of a GiB", R"([{"name":")", "a", R"("}])", gib, "a text is longer than"},
      {"a key of a GiB", R"([{")", "k", R"(":1}])", gib, "a key is longer than"},
      {"a number of a GiB", "[", "7", "]", gib, "a number is longer than"},
      {"a GiB of blanks", "[", " ", "]", gib, "what stands between two values is longer than"},
      {"a GiB of empty arrays", "[", "[],", "[]]", gib, "what stands between two values is longer than"},
      {"a kept array of a GiB of zeros", R"({"deleted":[)", "0,", "0]}", gib, "the value takes more than"},
      {"a record of a body's bound in zeros", "[[", "0,", "0]]", answer_bounds.most_taken_bytes,
       "the value takes more"},
      {"a record of a body's bound in objects", "[[", R"({"a":0},)", "{}]]", answer_bounds.most_taken_bytes,
       "the value takes more"},
  };
  for (const auto& shape : shapes) {
    for (const bool entries : {false, true}) {
      EntriesTaken entries_taken;
      NothingTaken nothing_taken;
      reset_peak();
      const auto read =
          parse_json_pieces(flood(shape.before, shape.repeated, shape.bytes, shape.after),
                            entries ? static_cast<JsonTaker&>(entries_taken) : nothing_taken, answer_bounds);
      const auto peak = peak_mb();
      const auto how = fmt::format("{}, {}", shape.what, entries ? "its entries handed over" : "kept whole");
      ASSERT_FALSE(read) << how;
      EXPECT_TRUE(text::contains(read.error().text, shape.refused)) << how << ": " << read.error().text;
      EXPECT_EQ(read.error().kind, JsonFault::Kind::Refused) << how;
      EXPECT_LT(peak, budget_mb) << how;
    }
  }
}

TEST(JsonBounds, RefusesAWholeBodyAtItsBoundOfTheSmallestValuesOrOneValue) {
  // Each made only when it is read, so that the peak holds one body: as much as an answer may be.
  const std::pair<std::function<std::string()>, const char*> bodies[] = {
      {[] { return "[" + std::string(16 * mib, '1') + "]"; }, "a number is longer than"},
      {[] { return R"([")" + std::string(32 * mib - 4, 'a') + R"("])"; }, "a text is longer than"},
      {[] {
         std::string zeros = "[";
         zeros.reserve(32 * mib);
         while (zeros.size() < 32 * mib - 2) zeros += "0,";
         return zeros + "0]";
       },
       "the value takes more than"},
  };
  for (const auto& [make, refused] : bodies) {
    const auto body = make();
    reset_peak();
    const auto read = parse_json(body);
    const auto peak = peak_mb();
    ASSERT_FALSE(read) << refused;
    EXPECT_TRUE(text::contains(read.error(), refused)) << read.error();
    EXPECT_LT(peak, budget_mb) << refused;
  }
}

/// A text refused at its bound takes, while it is refused, no more than its reader claimed for it from what the
/// answers share: five times the text read, as it is gathered twice, each in a buffer that doubles, the second growing
/// beside the first.
TEST(JsonBounds, ATextRefusedAtItsBoundTakesNoMoreThanItsReaderClaimed) {
  const std::string body = R"([{"result":{"data":{"json":")" + std::string(5 * mib, 'a') + R"("}}}])";
  const double claimed_mb = 5.0 * TokenBounds{}.most_string_bytes / mib;
  for (const bool pieces : {false, true}) {
    NothingTaken taker;
    std::string_view rest = body;
    const auto next_piece = [&] {
      std::string piece(rest.substr(0, 64 << 10));
      rest.remove_prefix(piece.size());
      return piece;
    };
    const auto before = resident_mb();
    reset_peak();
    const auto read =
        pieces ? parse_json_pieces(next_piece, taker,
                                   {.most_taken_bytes = 32 * mib, .most_kept_bytes = 64 * mib, .shares_memory = true})
               : parse_answer_json(body);
    const auto taken = peak_mb() - before;
    const char* how = pieces ? "read in pieces" : "read whole";
    ASSERT_FALSE(read) << how;
    EXPECT_TRUE(text::contains(read.error().text, "a text is longer than")) << how << ": " << read.error().text;
    EXPECT_LT(taken, claimed_mb + 2) << how;
  }
}

TEST(JsonBounds, TakesWhatRealAnswersHoldAndMeasuresWhatTheyTake) {
  // Below each bound: a long text, a long key, every kind of number, and a removed id of each of 200,000 rows.
  std::string ids;
  for (int id = 0; id < 200'000; ++id) ids += fmt::format("{}\"price-{}\"", id ? "," : "", id);
  const std::string texts[] = {
      R"({"notes":")" + std::string(3 * mib, 'n') + R"("})",
      R"({")" + std::string(60 << 10, 'k') + R"(":1})",
      R"([-0.000123456789012345e-300,18446744073709551615,-9223372036854775808,true,false,null])",
      R"({"deleted":[)" + ids + "]}",
  };
  for (const auto& text : texts) {
    const auto whole = parse_json(text);
    ASSERT_TRUE(whole) << whole.error();
    std::string_view rest = text;
    NothingTaken taker;
    const auto pieced = parse_json_pieces(
        [&] {
          std::string piece(rest.substr(0, 1000));
          rest.remove_prefix(piece.size());
          return piece;
        },
        taker, answer_bounds);
    ASSERT_TRUE(pieced) << pieced.error().text;
    EXPECT_EQ(*pieced, *whole);
  }
}

}  // namespace
}  // namespace zr_base
