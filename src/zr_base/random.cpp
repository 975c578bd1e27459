/*
 * Draws bytes from OpenSSL's generator and turns sixteen of them into a UUID; a failed draw aborts
 * the process, so callers get no failure to handle.
 */
#include "zr_base/random.h"

#include <cstdlib>

#include <openssl/rand.h>

#include "zr_base/log.h"
#include "zr_base/text.h"

namespace zr_base {

std::string random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    // Going on would mean guessable keys and orders that share an id.
    log::error("zr_base::random", "the system gives no random bytes");
    std::abort();
  }
  return bytes;
}

std::string new_uuid() {
  auto bytes = random_bytes(16);
  // Fixes six bits, the version and the variant: 0xAB in byte 6 becomes 0x4B, 0xFF in byte 8
  // becomes 0xBF.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
  auto uuid = text::to_hex(bytes);
  for (std::size_t at : {8, 13, 18, 23}) uuid.insert(at, 1, '-');
  return uuid;
}

}  // namespace zr_base
