#include "zr_store/queries/products_held.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "zr_base/text.h"
#include "zr_core/search.h"

namespace zr_store::queries {
namespace {

char ascii_lowered(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

/// As the store's NOCASE sorts them: alike but for the case of ASCII letters.
bool sorted_alike(std::string_view one, std::string_view other) {
  return one.size() == other.size() &&
         std::ranges::equal(one, other, [](char a, char b) { return ascii_lowered(a) == ascii_lowered(b); });
}

/// Lowers names as the store keeps them lowered in the search's table (`lowered_key`), a word at a time: folding the
/// case neither makes nor takes white space, nor joins a letter to a mark across it, so that each word folds alone.
/// Catalogues name many products with few words, and each word that is not ASCII is folded once.
class Lowering {
 public:
  std::string operator()(std::string_view name) {
    std::string key;
    for (const auto word : zr_base::text::words(name)) {
      if (!key.empty()) key += ' ';
      if (std::ranges::all_of(word, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
        std::ranges::transform(word, std::back_inserter(key), ascii_lowered);
        continue;
      }
      auto found = folded_.find(word);
      if (found == folded_.end()) found = folded_.emplace(word, zr_core::search::lowered_key(word)).first;
      key += found->second;
    }
    return key;
  }

 private:
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> folded_;
};

/// The form of the copy; a copy of another is not taken. The first placed names sorted alike by their kinds before
/// their codes, as the wider index of the names did.
constexpr std::uint32_t copy_form = 2;

template <class T>
void append(std::string& copy, std::span<const T> values) {
  copy.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
}

template <class T>
void append(std::string& copy, T value) {
  append(copy, std::span<const T>(&value, 1));
}

/// Reads a copy from the front, failing once it asks for more than is left.
struct CopyReader {
  std::string_view rest;
  bool failed = false;

  template <class T>
  bool take(std::span<T> into) {
    if (failed || rest.size() < into.size_bytes()) return !(failed = true);
    std::memcpy(into.data(), rest.data(), into.size_bytes());
    rest.remove_prefix(into.size_bytes());
    return true;
  }

  template <class T>
  T take() {
    T value{};
    take(std::span<T>(&value, 1));
    return value;
  }
};

}  // namespace

std::string HeldProducts::copy() const {
  std::string copy;
  append(copy, copy_form);
  append(copy, static_cast<std::uint32_t>(codes_.size()));
  append(copy, static_cast<std::uint32_t>(names_.size()));
  append(copy, std::span(codes_));
  append(copy, std::span(kinds_));
  append(copy, std::span(firsts_));
  for (Entry run = 0; run < names_.size(); ++run) append(copy, static_cast<std::uint32_t>(names_.text(run).size()));
  for (Entry run = 0; run < names_.size(); ++run) copy += names_.text(run);
  return copy;
}

std::optional<HeldProducts> HeldProducts::from_copy(std::string_view copy) {
  CopyReader reader{copy};
  if (reader.take<std::uint32_t>() != copy_form) return std::nullopt;
  const auto entries = reader.take<std::uint32_t>(), runs = reader.take<std::uint32_t>();
  // Each entry and each run takes at least a byte of the copy: a count beyond it is no copy's.
  if (reader.failed || entries > copy.size() || runs > copy.size() || runs > entries) return std::nullopt;
  HeldProducts held;
  held.codes_.resize(entries);
  held.kinds_.resize(entries);
  held.firsts_.resize(std::size_t{runs} + 1);
  std::vector<std::uint32_t> lengths(runs);
  reader.take(std::span(held.codes_));
  reader.take(std::span(held.kinds_));
  reader.take(std::span(held.firsts_));
  reader.take(std::span(lengths));
  if (reader.failed || held.firsts_.front() != 0 || held.firsts_.back() != entries ||
      std::ranges::adjacent_find(held.firsts_, std::ranges::greater_equal{}) != held.firsts_.end())
    return std::nullopt;
  TextIndex::Builder names;
  for (const auto length : lengths) {
    if (reader.rest.size() < length) return std::nullopt;
    names.add(reader.rest.substr(0, length));
    reader.rest.remove_prefix(length);
  }
  if (!reader.rest.empty()) return std::nullopt;
  held.names_ = std::move(names).build();
  return held;
}

HeldProducts::Found HeldProducts::found(std::string_view lowered, const std::vector<zr_api::ProductMark>& marks,
                                        std::span<const zr_core::Branch> branches, std::size_t from,
                                        std::size_t most) const {
  std::uint8_t stocked = 0, marked = 0;
  for (const auto branch : branches) stocked |= in_stock_at(branch);
  for (const auto mark : marks) marked |= mark == zr_api::ProductMark::Launch ? launch : outlet;
  Found found;
  if (stocked == 0) return found;
  for (const auto run : names_.holding(lowered))
    for (auto entry = firsts_[run]; entry < firsts_[run + 1]; ++entry) {
      const auto kind = kinds_[entry];
      if ((kind & stocked) == 0 || (marked != 0 && (kind & marked) == 0)) continue;
      if (found.total++ >= from && found.codes.size() < most) found.codes.push_back(codes_[entry]);
    }
  return found;
}

std::size_t HeldProducts::bytes() const {
  return codes_.capacity() * sizeof(std::int64_t) + kinds_.capacity() + names_.bytes() +
         firsts_.capacity() * sizeof(Entry);
}

Stored<HeldProducts> HeldProducts::read(Connection& connection) {
  // Each from an index alone: what the search asks of each listed product by its code, then the names in their order,
  // names sorted alike by code.
  auto kinds = ZR_TRY(connection.rows(
      "select codigo_produto, launch | (outlet << 1) | ((stock_sadik > 0) << 2) | ((stock_wmb > 0) << 3) | "
      "((stock_twb > 0) << 4) from product_search indexed by product_search_by_kind where listed = 1",
      {}, [](Row& row) {
        return std::pair{row.integer(0), static_cast<std::uint8_t>(row.integer(1))};
      }));
  std::ranges::sort(kinds);
  HeldProducts held;
  held.codes_.reserve(kinds.size());
  held.kinds_.reserve(kinds.size());
  TextIndex::Builder names;
  Lowering lowered;
  std::string last_name;
  ZR_TRY(connection.execute(
      "select codigo_produto, name from product_search indexed by product_search_by_name order by name collate nocase",
      {}, [&](Row& row) {
        const auto code = row.integer(0);
        const auto kind = std::ranges::lower_bound(kinds, std::pair{code, std::uint8_t{0}});
        if (kind == kinds.end() || kind->first != code) return;
        auto name = row.text(1);
        if (held.firsts_.empty() || !sorted_alike(name, last_name)) {
          held.firsts_.push_back(static_cast<HeldProducts::Entry>(held.codes_.size()));
          // As the store keeps it lowered in the search's table: names sorted alike are lowered alike.
          names.add(lowered(name));
          last_name = std::move(name);
        }
        held.codes_.push_back(code);
        held.kinds_.push_back(kind->second);
      }));
  held.firsts_.push_back(static_cast<HeldProducts::Entry>(held.codes_.size()));
  held.names_ = std::move(names).build();
  held.firsts_.shrink_to_fit();
  return held;
}

}  // namespace zr_store::queries
