/*
 * Keeps up to three files beside the store: zeros that hold disk blocks, a copy of kept values,
 * and an empty file that stands as a note. No state lives in memory between calls, so what a later
 * call knows it reads from the disk, even after a restart. Values go out as JSON, either sealed
 * with a key or led by a plain mark, and come back only through the same key or the same lack of
 * one. Most failures are logged here and reach the caller as false or an empty optional.
 */
#include "zr_store/room.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "zr_base/log.h"
#include "zr_platform/files.h"

namespace zr_store::room {
namespace {

namespace log = zr_base::log;
using Path = std::filesystem::path;

constexpr std::string_view target = "zr_store::room";

/// Enough for the order in progress and every saved draft, several times over.
constexpr std::uintmax_t room_size = 4 << 20, spare = 1 << 20;

// The first four bytes of a copy tell its form. The sealed mark is also authenticated by the
// cipher, so `seal` and `open` must use the same bytes.
constexpr std::string_view sealed_mark = "ZRK1", plain_mark = "ZRK0";
// Twelve bytes is the nonce length GCM expects by default, so neither side sets one. A plain text
// of 100 bytes makes a sealed copy of 4 + 12 + 100 + 16 = 132.
constexpr std::size_t nonce_size = 12, tag_size = 16;
/// A key of its own, so that the store's key serves only the store's cipher.
constexpr std::string_view key_purpose = "kept values written beside the store";

// Appends to the whole path instead of replacing the extension: `a.db` gives `a.db.room`, in the
// same folder.
Path beside(const Path& store, std::string_view suffix) {
  auto path = store;
  return path += suffix;
}
Path room_file(const Path& store) { return beside(store, ".room"); }
Path copy_file(const Path& store) { return beside(store, ".kept"); }
Path unwritten_file(const Path& store) { return beside(store, ".unwritten"); }

/// A store in memory has no disk to fill.
bool is_on_disk(const Path& store) { return !store.empty() && store != ":memory:"; }

// A file that is missing or cannot be measured counts as 0 bytes, which never equals the room's
// size.
std::uintmax_t size_of(const Path& path) {
  std::error_code missing;
  const auto size = std::filesystem::file_size(path, missing);
  return missing ? 0 : size;
}

// HMAC-SHA256 of the purpose text under the store's key, so the same store key gives the same
// result each time; another purpose text would leave existing copies unreadable. The digits must
// be at least 64 hex characters, two to a byte: "1f" becomes 31.
std::optional<std::array<unsigned char, 32>> copy_key(const StoreKey& key) {
  std::array<unsigned char, 32> store_key{}, derived{};
  const auto digits = key.digits();
  for (std::size_t i = 0; i < store_key.size(); ++i)
    store_key[i] = static_cast<unsigned char>(std::stoi(std::string(digits.substr(i * 2, 2)), nullptr, 16));
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), store_key.data(), store_key.size(),
            reinterpret_cast<const unsigned char*>(key_purpose.data()), key_purpose.size(), derived.data(), &length) ||
      length != derived.size())
    return std::nullopt;
  return derived;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The result is mark, nonce, ciphertext, tag, in that order, which `open` takes apart by position.
// The nonce is drawn anew for each call, because GCM must not see one twice under the same key.
std::optional<std::string> seal(const StoreKey& key, const std::string& plain) {
  const auto secret = copy_key(key);
  std::array<unsigned char, nonce_size> nonce{};
  if (!secret || RAND_bytes(nonce.data(), nonce_size) != 1) return std::nullopt;
  std::string sealed(sealed_mark);
  sealed.append(reinterpret_cast<const char*>(nonce.data()), nonce_size);
  const auto at = sealed.size();
  // Sized in full before `out` is taken, since a later resize could move the buffer. GCM
  // ciphertext is as long as its plain text, so the tag fits right behind it.
  sealed.resize(at + plain.size() + tag_size);
  auto* out = reinterpret_cast<unsigned char*>(sealed.data() + at);
  const CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int written = 0, last = 0;
  // The first update has no output buffer, which makes the mark authenticated data only. The tag
  // can be fetched only after the final step.
  const bool done =
      context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, secret->data(), nonce.data()) == 1 &&
      EVP_EncryptUpdate(context.get(), nullptr, &written, reinterpret_cast<const unsigned char*>(sealed_mark.data()),
                        static_cast<int>(sealed_mark.size())) == 1 &&
      EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(context.get(), out + written, &last) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tag_size, out + plain.size()) == 1;
  if (!done) return std::nullopt;
  return sealed;
}

// Anything under 32 bytes is refused first, which also keeps the subtraction of the tag's size
// from wrapping; exactly 32 bytes holds an empty plain text.
std::optional<std::string> open(const StoreKey& key, std::string_view sealed) {
  const auto secret = copy_key(key);
  if (!secret || sealed.size() < sealed_mark.size() + nonce_size + tag_size || !sealed.starts_with(sealed_mark))
    return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data() + sealed_mark.size());
  const auto body = sealed.substr(sealed_mark.size() + nonce_size);
  const auto size = body.size() - tag_size;
  std::string plain(size, '\0');
  std::array<unsigned char, tag_size> tag{};
  std::copy_n(reinterpret_cast<const unsigned char*>(body.data() + size), tag_size, tag.data());
  const CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int written = 0, last = 0;
  // The final step compares the tag and fails on a wrong key or a changed byte. Until then the
  // decrypted bytes are unverified, so they are returned only when the whole chain succeeds.
  const bool done =
      context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, secret->data(), nonce) == 1 &&
      EVP_DecryptUpdate(context.get(), nullptr, &written, reinterpret_cast<const unsigned char*>(sealed_mark.data()),
                        static_cast<int>(sealed_mark.size())) == 1 &&
      EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                        reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(size)) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tag_size, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &last) == 1;
  if (!done) return std::nullopt;
  return plain;
}

}  // namespace

void take(const Path& store) {
  const auto path = room_file(store);
  // Only the exact size counts as taken, so a file cut short is written again.
  if (!is_on_disk(store) || size_of(path) == room_size) return;
  // Never what fills the disk: the room is taken only where the disk has more than that to spare.
  std::error_code unknown;
  if (const auto space = std::filesystem::space(store.parent_path(), unknown);
      unknown || space.available < room_size + spare)
    return;
  // Zeros that are written, not a hole, so that the disk gives the blocks now.
  if (const auto written = zr_platform::write_file(path, std::string(room_size, '\0'), zr_platform::Readers::TheUser);
      !written) {
    // A partial file would hold blocks while `is_taken` still answered false.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    log::warn(target, "no room was kept for a full disk", {{"error", written.error()}});
  }
}

// A store in memory counts as taken, as there is nothing to take for it.
bool is_taken(const Path& store) { return !is_on_disk(store) || size_of(room_file(store)) == room_size; }

void give_back(const Path& store) {
  std::error_code error;
  if (std::filesystem::remove(room_file(store), error))
    log::warn(target, "the room kept for a full disk was given back");
}

bool write_copy(const Path& store, const std::optional<StoreKey>& key, const KeptCopy& values) {
  if (!is_on_disk(store)) return false;
  nlohmann::json object = nlohmann::json::object();
  // Null stands for a removed key and stays distinct from an empty string: `{"a":"","b":null}`.
  for (const auto& [name, value] : values) object[name] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  const auto plain = object.dump();
  // A store without a key is in the clear, and so is its copy.
  const auto bytes = key ? seal(*key, plain) : std::optional(std::string(plain_mark) + plain);
  // When sealing fails, the copy already on disk is left untouched.
  if (!bytes) return false;
  const auto written = zr_platform::replace_file(copy_file(store), *bytes);
  if (!written)
    log::error(target, "the kept values could not be written beside the store", {{"error", written.error()}});
  return written.has_value();
}

std::optional<KeptCopy> read_copy(const Path& store, const std::optional<StoreKey>& key) {
  if (!is_on_disk(store)) return std::nullopt;
  const auto read = zr_platform::read_file(copy_file(store));
  if (!read || !*read) return std::nullopt;
  const std::string_view bytes = **read;
  // With a key only a sealed copy is accepted, and without one only a plain copy; neither falls
  // back to the other.
  const auto plain = key                             ? open(*key, bytes)
                     : bytes.starts_with(plain_mark) ? std::optional(std::string(bytes.substr(plain_mark.size())))
                                                     : std::nullopt;
  if (!plain) {
    log::error(target, "the kept values beside the store do not open with its key");
    return std::nullopt;
  }
  // With exceptions turned off, malformed text yields a discarded value, which is not an object.
  const auto object = nlohmann::json::parse(*plain, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  KeptCopy values;
  for (const auto& [name, value] : object.items()) {
    if (value.is_string())
      values[name] = value.get<std::string>();
    else if (value.is_null())
      values[name] = std::nullopt;
  }
  return values;
}

void remove_copy(const Path& store) {
  std::error_code error;
  std::filesystem::remove(copy_file(store), error);
  // A file that was already absent sets no error, so removing twice stays silent.
  if (error) log::warn(target, "the kept values beside the store were not removed", {{"error", error.message()}});
}

// The SHA-256 of the file's bytes as they lie on disk, so no key is needed. Sealing the same
// values again gives another mark, because the nonce differs.
std::optional<std::string> copy_mark(const Path& store) {
  if (!is_on_disk(store)) return std::nullopt;
  const auto read = zr_platform::read_file(copy_file(store));
  if (!read || !*read) return std::nullopt;
  const std::string_view bytes = **read;
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  // The format applies to each byte, and the padding keeps the text at 64 digits: 10 becomes "0a".
  return fmt::format("{:02x}", fmt::join(digest, ""));
}

bool mark_unwritten(const Path& store, bool tell) {
  // An existing note is not written again, and a store in memory needs none; both count as
  // success.
  if (!is_on_disk(store) || is_marked_unwritten(store)) return true;
  const auto written = zr_platform::write_file(unwritten_file(store), {}, zr_platform::Readers::TheUser);
  if (!written && tell)
    log::error(target, "that kept values were lost could not be noted beside the store", {{"error", written.error()}});
  return written.has_value();
}

bool is_marked_unwritten(const Path& store) {
  std::error_code unknown;
  // A lookup that fails reads as no note.
  return is_on_disk(store) && std::filesystem::exists(unwritten_file(store), unknown);
}

void clear_unwritten(const Path& store) {
  std::error_code error;
  // `remove` is true only when a note was there, so calls without one log nothing.
  if (std::filesystem::remove(unwritten_file(store), error)) log::info(target, "the kept values are whole again");
}

}  // namespace zr_store::room
