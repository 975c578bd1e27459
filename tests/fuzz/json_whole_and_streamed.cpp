// A text read whole and read in pieces, as an answer arrives, the pieces cut where the first byte says. Both readers
// must take the same texts and give the same values, whether the pieced one keeps every value or hands over the
// entries of the top array.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/json.h"
#include "zr_base/json_stream.h"

namespace {

using zr_base::Json;

struct Taker : zr_base::JsonTaker {
  explicit Taker(bool entries) : entries(entries) {}

  bool takes(std::span<const std::string> path) override { return entries && path.size() == 1; }
  zr_base::Result<> take(std::span<Json* const> open, Json value) override {
    if (open.size() != 1 || !open[0]->is_array()) {
      fmt::print(stderr, "an entry of the top array is handed over inside another value\n");
      std::abort();
    }
    taken.push_back(std::move(value));
    return {};
  }

  bool entries;
  std::vector<Json> taken;
};

[[noreturn]] void differ(std::string_view text, std::string_view how) {
  fmt::print(stderr, "{}: {}\n", how, text);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece_size = data[0] % 16 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto whole = zr_base::parse_json(text);
  // Entries are handed over only from a top array: a top object's keys are steps of one too.
  const bool array =
      text.find_first_not_of(" \t\r\n") != std::string_view::npos && text[text.find_first_not_of(" \t\r\n")] == '[';
  for (const bool entries : {false, array}) {
    std::string_view rest = text;
    const auto next_piece = [&] {
      std::string piece(rest.substr(0, piece_size));
      rest.remove_prefix(piece.size());
      return piece;
    };
    Taker taker(entries);
    auto pieced = zr_base::parse_json_pieces(next_piece, taker, {1 << 20, 1 << 20});
    if (whole.has_value() != pieced.has_value())
      differ(text, whole ? "read whole but not in pieces" : "read in pieces but not whole");
    if (!whole) continue;
    if (entries) {
      if (!pieced->empty() && !(pieced->is_array() && pieced->empty())) differ(text, "an entry handed over is kept");
      *pieced = Json(std::move(taker.taken));
    }
    if (*pieced != *whole) differ(text, "read as another value in pieces");
  }
  return 0;
}
