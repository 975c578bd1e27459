/*
 * Opens keyed stores for tests, runs plain SQL on them, and makes clients signed in to the office.
 * What runs SQL or makes a client goes through `must`, which turns a failed result into an
 * exception.
 */
#pragma once

#include <stdexcept>

#include "support/backoffice.h"
#include "support/files.h"
#include "zr_api/client.h"
#include "zr_store/store.h"

namespace zr_test {

inline const std::string store_key_digits(64, 'a');

template <class T, class Error>
T must(zr_base::Result<T, Error> result) {
  if (result) return zr_base::take_value(std::move(result));
  // An error without a `text` member, such as an enum, gets the fixed message below.
  if constexpr (requires { result.error().text; }) throw std::runtime_error(result.error().text);
  throw std::runtime_error("it failed");
}

inline zr_store::Stored<zr_store::Store> open_keyed(const std::filesystem::path& path,
                                                    const std::string& digits = store_key_digits) {
  return zr_store::Store::open(path, zr_store::StoreKey::parse(digits));
}

inline void execute(const zr_store::Store& store, const std::string& sql) {
  must(store.run([&](zr_store::Connection& connection) { return connection.batch(sql); }));
}

/// Of a query of one column, each value as text.
inline std::vector<std::string> column(const zr_store::Store& store, const std::string& query) {
  // Naming the query's one column `value` lets a select be wrapped whatever its column is called;
  // NULL comes back as the word "null".
  return must(store.run([&](zr_store::Connection& connection) {
    return connection.rows(
        "with found(value) as (" + query + ") select coalesce(cast(value as text), 'null') from found", {},
        [](zr_store::Row& row) { return row.text(0); });
  }));
}

/// Makes every such write ("insert on local_kv") fail, until `mend_writes`.
inline void break_writes(const zr_store::Store& store, const std::string& writes) {
  // A temporary trigger belongs to its connection and is not saved in the file. Its fixed name is
  // how `mend_writes` finds it.
  execute(store, "create temp trigger broken before " + writes + " begin select raise(abort, 'disk full'); end");
}

inline void mend_writes(const zr_store::Store& store) { execute(store, "drop trigger broken"); }

inline zr_api::ApiClient client_of(const BackOffice& office, std::string_view email = seeded::rep) {
  return must(zr_api::ApiClient::create(*zr_api::Url::parse(office.url()))).with_token(office.token(email));
}

}  // namespace zr_test
