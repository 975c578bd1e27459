#include "zr_store/rescue.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "zr_base/log.h"

namespace zr_store::rescue {
namespace {

namespace log = zr_base::log;
using Path = std::filesystem::path;
using Page = std::uint32_t;
using Bytes = std::string;

constexpr std::string_view target = "zr_store::rescue";

// How the store's cipher lays out a page: the encrypted data, then its initialisation vector and its MAC. The first
// page begins with the salt, in the clear, in place of the engine's header text.
constexpr std::size_t page_size = 4096, salt_size = 16, iv_size = 16, mac_size = 64, key_size = 32;
constexpr std::size_t reserved = iv_size + mac_size, usable = page_size - reserved;
constexpr unsigned char mac_salt_mask = 0x3a;
constexpr std::string_view header_text("SQLite format 3\0", 16);

constexpr unsigned char table_leaf = 0x0d, table_interior = 0x05, index_leaf = 0x0a, index_interior = 0x02;

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint32_t little_endian(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

std::uint16_t two_bytes(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                    static_cast<unsigned char>(bytes[at + 1]));
}

struct Keys {
  std::array<unsigned char, key_size> cipher{}, mac{};
};

std::optional<Keys> keys_for(const StoreKey& key, std::string_view salt) {
  Keys keys;
  const auto digits = key.digits();
  for (std::size_t i = 0; i < key_size; ++i)
    keys.cipher[i] = static_cast<unsigned char>(std::stoi(std::string(digits.substr(i * 2, 2)), nullptr, 16));
  std::array<unsigned char, salt_size> mac_salt{};
  for (std::size_t i = 0; i < salt_size; ++i) mac_salt[i] = static_cast<unsigned char>(salt[i]) ^ mac_salt_mask;
  if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(keys.cipher.data()), key_size, mac_salt.data(), salt_size, 2,
                        EVP_sha512(), key_size, keys.mac.data()) != 1)
    return std::nullopt;
  return keys;
}

/// The page in the clear, as the engine reads it, or none when it does not verify.
std::optional<Bytes> open_page(const Keys& keys, Page number, std::string_view raw) {
  if (raw.size() != page_size) return std::nullopt;
  const std::size_t offset = number == 1 ? salt_size : 0;
  const auto in = raw.substr(offset);
  const std::size_t size = in.size() - reserved;

  // The MAC covers the encrypted data, its initialisation vector and the page's number in little-endian order.
  Bytes signed_part(in.substr(0, size + iv_size));
  for (std::size_t i = 0; i < 4; ++i) signed_part.push_back(static_cast<char>(number >> (8 * i)));
  std::array<unsigned char, mac_size> mac{};
  unsigned int mac_length = 0;
  if (!HMAC(EVP_sha512(), keys.mac.data(), key_size, reinterpret_cast<const unsigned char*>(signed_part.data()),
            signed_part.size(), mac.data(), &mac_length) ||
      mac_length != mac_size || std::memcmp(mac.data(), in.data() + size + iv_size, mac_size) != 0)
    return std::nullopt;

  Bytes page(page_size, '\0');
  std::memcpy(page.data(), header_text.data(), offset);
  EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
  int written = 0, last = 0;
  const auto* iv = reinterpret_cast<const unsigned char*>(in.data() + size);
  auto* out = reinterpret_cast<unsigned char*>(page.data() + offset);
  const bool decrypted = cipher &&
                         EVP_DecryptInit_ex(cipher, EVP_aes_256_cbc(), nullptr, keys.cipher.data(), iv) == 1 &&
                         EVP_CIPHER_CTX_set_padding(cipher, 0) == 1 &&
                         EVP_DecryptUpdate(cipher, out, &written, reinterpret_cast<const unsigned char*>(in.data()),
                                           static_cast<int>(size)) == 1 &&
                         EVP_DecryptFinal_ex(cipher, out + written, &last) == 1;
  EVP_CIPHER_CTX_free(cipher);
  if (!decrypted) return std::nullopt;
  return page;
}

/// Every page as the file and its log hold it when the program ended; those that do not verify are missing.
struct Pages {
  std::map<Page, Bytes> read;
  /// Those that verified, the index pages that are not kept among them.
  std::set<Page> verified;
  /// The pages that the file should have, as far as that can be told.
  Page count = 0;
  /// For each verified page of a tree's inner level, the furthest page that it points to.
  std::map<Page, Page> points_to;
  bool key_fits = false;

  const Bytes* find(Page number) const {
    const auto found = read.find(number);
    return found == read.end() ? nullptr : &found->second;
  }
};

Bytes read_file(const Path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The frames of the log that a reader of the store would take: those of its whole transactions, up to the first frame
/// whose checksum fails. The last version of each page, and the size of the file after the last transaction.
std::pair<std::map<Page, std::string_view>, Page> committed_frames(std::string_view log) {
  constexpr std::size_t header_size = 32, frame_header_size = 24, frame_size = frame_header_size + page_size;
  std::map<Page, std::string_view> committed, pending;
  Page size = 0;
  if (log.size() < header_size) return {committed, size};
  const auto magic = big_endian(log, 0);
  if ((magic & ~1U) != 0x377f0682 || big_endian(log, 8) != page_size) return {committed, size};
  const bool big = magic & 1;
  std::uint32_t first = 0, second = 0;
  const auto add = [&](std::string_view bytes) {
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      first += (big ? big_endian(bytes, i) : little_endian(bytes, i)) + second;
      second += (big ? big_endian(bytes, i + 4) : little_endian(bytes, i + 4)) + first;
    }
  };
  add(log.substr(0, 24));
  if (first != big_endian(log, 24) || second != big_endian(log, 28)) return {committed, size};
  for (std::size_t at = header_size; at + frame_size <= log.size(); at += frame_size) {
    const auto frame = log.substr(at, frame_size);
    if (frame.substr(8, 8) != log.substr(16, 8)) break;
    add(frame.substr(0, 8));
    add(frame.substr(frame_header_size));
    if (first != big_endian(frame, 16) || second != big_endian(frame, 20)) break;
    pending[big_endian(frame, 0)] = frame.substr(frame_header_size);
    if (const auto after = big_endian(frame, 4)) {
      for (const auto& [number, page] : pending) committed[number] = page;
      pending.clear();
      size = after;
    }
  }
  return {committed, size};
}

/// The first byte of a page's b-tree header: the first page has the file's header before it.
std::size_t tree_header(Page number) { return number == 1 ? 100 : 0; }

/// The furthest page that a page of a tree's inner level points to: its children and the one on its right.
Page furthest_child(std::string_view page, std::size_t header) {
  Page furthest = big_endian(page, header + 8);
  const auto cells = two_bytes(page, header + 3);
  for (std::size_t cell = 0; cell < cells && header + 12 + 2 * cell + 2 <= usable; ++cell) {
    const std::size_t at = two_bytes(page, header + 12 + 2 * cell);
    if (at + 4 <= usable) furthest = std::max(furthest, big_endian(page, at));
  }
  return furthest;
}

/// Keeps a page that verifies. Index pages are left out: what is read is in the tables, and a large store holds as much
/// of indexes.
void keep(Pages& pages, const Keys& keys, Page number, std::string_view raw) {
  auto page = open_page(keys, number, raw);
  pages.points_to.erase(number);
  if (!page) {
    pages.read.erase(number);
    pages.verified.erase(number);
    return;
  }
  pages.key_fits = true;
  pages.verified.insert(number);
  const auto kind = static_cast<unsigned char>((*page)[tree_header(number)]);
  if (kind == table_interior || kind == index_interior)
    pages.points_to[number] = furthest_child(*page, tree_header(number));
  if (kind == index_leaf || kind == index_interior)
    pages.read.erase(number);
  else
    pages.read[number] = std::move(*page);
}

Pages read_all(const Path& file, const StoreKey& key) {
  Pages pages;
  std::ifstream in(file, std::ios::binary);
  Bytes raw(page_size, '\0');
  std::optional<Keys> keys;
  for (Page number = 1;; ++number) {
    in.read(raw.data(), page_size);
    const auto read = static_cast<std::size_t>(in.gcount());
    if (read == 0) break;
    // A page cut short still counts as one that the file should have.
    pages.count = number;
    if (number == 1)
      keys = read >= salt_size ? keys_for(key, std::string_view(raw).substr(0, salt_size)) : std::nullopt;
    if (!keys) return pages;
    if (read == page_size) keep(pages, *keys, number, raw);
    if (read < page_size) break;
  }
  if (!keys) return pages;

  auto log_path = file;
  const auto log = read_file(log_path += "-wal");
  const auto [frames, size_after] = committed_frames(log);
  // A newer version that does not verify makes the older one in the file stale: the page is lost.
  for (const auto& [number, raw_frame] : frames) keep(pages, *keys, number, raw_frame);
  if (size_after) pages.count = size_after;
  // The file's own count, kept in its header, tells of pages cut off its end; without it, the pages that those
  // left point to do.
  if (const auto* first = pages.find(1); first && !size_after && big_endian(*first, 24) == big_endian(*first, 92)) {
    pages.count = std::max(pages.count, big_endian(*first, 28));
  } else if (!size_after) {
    for (const auto& [number, furthest] : pages.points_to) pages.count = std::max(pages.count, furthest);
  }
  std::erase_if(pages.read, [&](const auto& entry) { return entry.first > pages.count; });
  std::erase_if(pages.verified, [&](Page number) { return number > pages.count; });
  return pages;
}

std::optional<std::uint64_t> varint(std::string_view bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= bytes.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    if (i == 8) return value << 8 | byte;
    value = value << 7 | (byte & 0x7f);
    if (!(byte & 0x80)) return value;
  }
  return value;
}

/// The serial types of a record's columns, read from its header, and where its values begin.
std::optional<std::pair<std::vector<std::uint64_t>, std::size_t>> column_types(std::string_view payload) {
  std::size_t at = 0;
  const auto header_size = varint(payload, at);
  if (!header_size || *header_size > payload.size()) return std::nullopt;
  std::vector<std::uint64_t> types;
  while (at < *header_size) {
    const auto type = varint(payload, at);
    if (!type) return std::nullopt;
    types.push_back(*type);
  }
  if (at != *header_size) return std::nullopt;
  return std::pair{std::move(types), at};
}

std::optional<Values> record(std::string_view payload) {
  auto header = column_types(payload);
  if (!header) return std::nullopt;
  const auto& types = header->first;
  auto at = header->second;
  Values values;
  for (const auto type : types) {
    static constexpr std::size_t integer_sizes[] = {0, 1, 2, 3, 4, 6, 8};
    if (type == 0) {
      values.emplace_back(Null{});
    } else if (type <= 7) {
      const std::size_t size = type == 7 ? 8 : integer_sizes[type];
      if (at + size > payload.size()) return std::nullopt;
      std::uint64_t bits = 0;
      for (std::size_t i = 0; i < size; ++i) bits = bits << 8 | static_cast<unsigned char>(payload[at + i]);
      at += size;
      if (type == 7) {
        double real = 0;
        std::memcpy(&real, &bits, sizeof real);
        values.emplace_back(real);
      } else {
        // Sign-extended from its width.
        const auto shift = 64 - 8 * size;
        values.emplace_back(static_cast<std::int64_t>(bits << shift) >> shift);
      }
    } else if (type == 8 || type == 9) {
      values.emplace_back(static_cast<std::int64_t>(type - 8));
    } else if (type >= 12) {
      const auto size = static_cast<std::size_t>((type - 12) / 2);
      if (at + size > payload.size()) return std::nullopt;
      values.emplace_back(std::string(payload.substr(at, size)));
      at += size;
    } else {
      return std::nullopt;
    }
  }
  return values;
}

/// The records of a table's leaf page, with the pages their overflow takes; a record whose overflow cannot be read,
/// or that does not hold together, is not among them, and `whole` then says so.
/// Which records are wanted, by the serial types of their columns; none wants all.
using Shape = bool (*)(const std::vector<std::uint64_t>& types);

std::vector<Values> leaf_records(const Pages& pages, Page number, bool& whole, Shape wanted = nullptr) {
  std::vector<Values> found;
  const auto& page = *pages.find(number);
  const auto header = tree_header(number);
  const auto cells = two_bytes(page, header + 3);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const auto pointer = header + 8 + 2 * cell;
    if (pointer + 2 > usable) break;
    std::size_t at = two_bytes(page, pointer);
    const auto size = varint(page, at);
    const auto rowid = varint(page, at);
    if (!size || !rowid || at > usable || *size > (1U << 30)) {
      whole = false;
      continue;
    }
    // How much of the payload the page keeps, as the engine decides it.
    const std::size_t most = usable - 35, least = (usable - 12) * 32 / 255 - 23;
    std::size_t local = *size;
    if (*size > most) {
      const auto spill = least + (*size - least) % (usable - 4);
      local = spill <= most ? spill : least;
    }
    if (at + local + (local < *size ? 4 : 0) > usable) {
      whole = false;
      continue;
    }
    // Rows of other tables are passed over before their values are read.
    if (wanted) {
      const auto header = column_types(page.substr(at, local));
      if (!header || !wanted(header->first)) continue;
    }
    Bytes payload(page.substr(at, local));
    if (local < *size) {
      std::set<Page> seen;
      for (Page next = big_endian(page, at + local); payload.size() < *size;) {
        const auto* overflow = next && seen.insert(next).second ? pages.find(next) : nullptr;
        if (!overflow) break;
        payload += overflow->substr(4, std::min<std::size_t>(usable - 4, *size - payload.size()));
        next = big_endian(*overflow, 0);
      }
    }
    auto values = payload.size() == *size ? record(payload) : std::nullopt;
    if (values)
      found.push_back(std::move(*values));
    else
      whole = false;
  }
  return found;
}

/// The leaf records of the tree whose root is `root`; `whole` says whether every page of it could be read.
std::vector<Values> tree_records(const Pages& pages, Page root, bool& whole) {
  std::vector<Values> found;
  std::set<Page> seen;
  std::vector<Page> waiting{root};
  while (!waiting.empty()) {
    const auto number = waiting.back();
    waiting.pop_back();
    if (!seen.insert(number).second) continue;
    const auto* page = pages.find(number);
    if (!page) {
      whole = false;
      continue;
    }
    const auto header = tree_header(number);
    const auto kind = static_cast<unsigned char>((*page)[header]);
    if (kind == table_leaf) {
      std::ranges::move(leaf_records(pages, number, whole), std::back_inserter(found));
    } else if (kind == table_interior) {
      const auto cells = two_bytes(*page, header + 3);
      for (std::size_t cell = 0; cell < cells && header + 12 + 2 * cell + 2 <= usable; ++cell) {
        const std::size_t at = two_bytes(*page, header + 12 + 2 * cell);
        if (at + 4 <= usable) waiting.push_back(big_endian(*page, at));
      }
      waiting.push_back(big_endian(*page, header + 8));
    } else {
      whole = false;
    }
  }
  return found;
}

/// The pages that the free list holds, whose old rows are no longer in any table. Without the file's header, a page
/// is taken for one of the list's trunks by its shape.
std::set<Page> free_pages(const Pages& pages) {
  std::set<Page> free;
  const auto add_trunk = [&](Page number, const Bytes& page) {
    const auto leaves = big_endian(page, 4);
    if (leaves > usable / 4 - 2 || big_endian(page, 0) > pages.count) return false;
    for (std::size_t i = 0; i < leaves; ++i)
      if (const auto leaf = big_endian(page, 8 + 4 * i); leaf < 2 || leaf > pages.count) return false;
    free.insert(number);
    for (std::size_t i = 0; i < leaves; ++i) free.insert(big_endian(page, 8 + 4 * i));
    return true;
  };
  if (const auto* first = pages.find(1)) {
    std::set<Page> seen;
    for (Page trunk = big_endian(*first, 32); trunk && seen.insert(trunk).second;) {
      const auto* page = pages.find(trunk);
      if (!page || !add_trunk(trunk, *page)) break;
      trunk = big_endian(*page, 0);
    }
    return free;
  }
  for (const auto& [number, page] : pages.read) {
    const auto kind = static_cast<unsigned char>(page[0]);
    if (kind != table_leaf && kind != table_interior && kind != index_leaf && kind != index_interior)
      add_trunk(number, page);
  }
  return free;
}

bool is_text(const Value& value) { return std::holds_alternative<std::string>(value); }
bool is_integer(const Value& value) { return std::holds_alternative<std::int64_t>(value); }
bool is_null(const Value& value) { return std::holds_alternative<Null>(value); }

bool is_one_of(const Value& value, std::initializer_list<std::string_view> names) {
  return is_text(value) && std::ranges::find(names, std::get<std::string>(value)) != names.end();
}

/// The outbox's columns, the last of them added later: id, operation, order_id, status, payload, attempts,
/// last_attempt_at, last_error, scheduled_at, processed_at, created_at, updated_at, may_be_at_server.
bool is_outbox_row(const Values& row) {
  if (row.size() != 12 && row.size() != 13) return false;
  return is_text(row[0]) &&
         is_one_of(row[1], {"create_order", "create_customer", "save_order_draft", "delete_order_draft"}) &&
         (is_null(row[2]) || is_text(row[2])) && is_one_of(row[3], {"pending", "synced", "failed"}) &&
         is_text(row[4]) && is_integer(row[5]) && (is_null(row[6]) || is_integer(row[6])) &&
         (is_null(row[7]) || is_text(row[7])) && is_integer(row[8]) && (is_null(row[9]) || is_integer(row[9])) &&
         is_integer(row[10]) && is_integer(row[11]) && (row.size() == 12 || is_integer(row[12]));
}

bool is_text_type(std::uint64_t type) { return type >= 13 && type % 2 == 1; }
bool is_integer_type(std::uint64_t type) { return (type >= 1 && type <= 6) || type == 8 || type == 9; }

bool has_outbox_shape(const std::vector<std::uint64_t>& types) {
  return (types.size() == 12 || types.size() == 13) && is_text_type(types[0]) && is_text_type(types[1]) &&
         is_text_type(types[3]) && is_text_type(types[4]) && is_integer_type(types[5]);
}

bool has_kept_value_shape(const std::vector<std::uint64_t>& types) {
  return types.size() == 3 && is_text_type(types[0]) && is_text_type(types[1]) && is_integer_type(types[2]);
}

bool is_kept_value(const Values& row) {
  return row.size() == 3 && is_text(row[0]) && is_text(row[1]) && is_integer(row[2]);
}

/// Of rows found on pages outside any tree, the same key may stand on an old page too: the latest write wins.
std::vector<Values> latest_by_key(std::vector<Values> rows, std::size_t written_at) {
  std::map<std::string, Values> by_key;
  for (auto& row : rows) {
    auto& kept = by_key[std::get<std::string>(row[0])];
    if (kept.empty() || std::get<std::int64_t>(kept[written_at]) < std::get<std::int64_t>(row[written_at]))
      kept = std::move(row);
  }
  std::vector<Values> latest;
  for (auto& [key, row] : by_key) latest.push_back(std::move(row));
  return latest;
}

/// The tables whose entry in the schema can still be read, and the first page of each.
std::map<std::string, Page> roots(const Pages& pages) {
  std::map<std::string, Page> found;
  if (!pages.find(1)) return found;
  bool whole = true;
  for (const auto& row : tree_records(pages, 1, whole))
    if (row.size() == 5 && is_one_of(row[0], {"table"}) && is_text(row[1]) && is_integer(row[3]))
      found[std::get<std::string>(row[1])] = static_cast<Page>(std::get<std::int64_t>(row[3]));
  return found;
}

/// The rows of one table: from its own tree where the schema names its first page, else from every page of a table
/// that is not free, by the shape of the table's rows. `lost` says whether a page that may have held some is missing.
std::vector<Values> rows_of(const Pages& pages, const std::map<std::string, Page>& tables, const std::string& table,
                            bool (*is_row)(const Values&), Shape shape, std::size_t written_at, bool& lost) {
  std::vector<Values> rows;
  if (const auto root = tables.find(table); root != tables.end()) {
    bool whole = true;
    for (auto& row : tree_records(pages, root->second, whole))
      if (is_row(row)) rows.push_back(std::move(row));
    lost = !whole;
    return rows;
  }
  const auto free = free_pages(pages);
  bool whole = true;
  for (const auto& [number, page] : pages.read) {
    if (number == 1 || free.contains(number) || static_cast<unsigned char>(page[0]) != table_leaf) continue;
    for (auto& row : leaf_records(pages, number, whole, shape))
      if (is_row(row)) rows.push_back(std::move(row));
  }
  // The first page holds only the schema; any other page that is missing may have held rows of the table.
  lost = false;
  for (Page number = 2; number <= pages.count && !lost; ++number) lost = !pages.verified.contains(number);
  return latest_by_key(std::move(rows), written_at);
}

}  // namespace

bool key_fits(const Path& file, const StoreKey& key) {
  std::ifstream in(file, std::ios::binary);
  Bytes raw(page_size, '\0');
  in.read(raw.data(), page_size);
  if (static_cast<std::size_t>(in.gcount()) < salt_size) return false;
  const auto keys = keys_for(key, std::string_view(raw).substr(0, salt_size));
  if (!keys) return false;
  for (Page number = 1; static_cast<std::size_t>(in.gcount()) == page_size; ++number) {
    if (open_page(*keys, number, raw)) return true;
    in.read(raw.data(), page_size);
  }
  auto log_path = file;
  const auto log = read_file(log_path += "-wal");
  const auto [frames, size_after] = committed_frames(log);
  return std::ranges::any_of(
      frames, [&](const auto& frame) { return open_page(*keys, frame.first, frame.second).has_value(); });
}

Rescued read_pages(const Path& file, const StoreKey& key) {
  Rescued rescued;
  const auto pages = read_all(file, key);
  rescued.key_fits = pages.key_fits;
  if (!pages.key_fits) return rescued;

  const auto tables = roots(pages);
  rescued.outbox = rows_of(pages, tables, "local_outbox", is_outbox_row, has_outbox_shape, 11, rescued.outbox_lost);
  rescued.kept_values =
      rows_of(pages, tables, "local_kv", is_kept_value, has_kept_value_shape, 2, rescued.kept_values_lost);
  log::warn(target, "the pages of a store whose schema is unreadable were read",
            {{"pages", std::ssize(pages.read)},
             {"of", pages.count},
             {"outbox", std::ssize(rescued.outbox)},
             {"kept_values", std::ssize(rescued.kept_values)}});
  return rescued;
}

}  // namespace zr_store::rescue
