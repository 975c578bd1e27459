/*
 * Runs the embedded SQL scripts in the order given, skipping those whose tag has a row in
 * `zr_migrations`; the first failure ends the run, and the next call resumes at that script.
 */
#include "zr_store/migrations.h"

#include "zr_base/text.h"

namespace zr_store {
namespace {

constexpr const char* foreign_keys_off = "PRAGMA foreign_keys=OFF;";
constexpr const char* foreign_keys_on = "PRAGMA foreign_keys=ON;";

// Script and row share one transaction, so a script that fails leaves no row and is tried again.
Stored<> apply_and_record(Connection& connection, const std::string& tag, std::string_view sql) {
  return connection.transaction([&]() -> Stored<> {
    // The marks between a file's statements are SQL comments.
    ZR_TRY(connection.batch(std::string(sql)));
    return connection.execute("insert into zr_migrations (tag, ran_at) values (?1, ?2)", {tag, unix_now()});
  });
}

Stored<> apply(Connection& connection, const std::string& tag, std::string_view sql) {
  // Matched as spelled: a script with spaces around the equals sign takes the plain path.
  if (!zr_base::text::contains(sql, foreign_keys_off)) return apply_and_record(connection, tag, sql);
  // Inside a transaction these pragmas do nothing, so they go around it.
  ZR_TRY(connection.batch(foreign_keys_off));
  ZR_TRY(apply_and_record(connection, tag, sql));
  return connection.batch(foreign_keys_on);
}

}  // namespace

Stored<> migrate(Connection& connection, zr_base::EmbeddedFiles migrations) {
  ZR_TRY(
      connection.batch("create table if not exists zr_migrations (tag text primary key, ran_at integer not null);"
                       "create table if not exists zr_cursors (resource text primary key, cursor text not null);"));
  for (const auto& [file_name, sql] : migrations) {
    // Cut at the last dot: "0001_a.sql" gives "0001_a", and a name without a dot stays whole.
    const std::string tag(file_name.substr(0, file_name.rfind('.')));
    const bool recorded =
        ZR_TRY(connection.integer("select exists(select 1 from zr_migrations where tag = ?1)", {tag}));
    if (!recorded) ZR_TRY(apply(connection, tag, sql));
  }
  return {};
}

}  // namespace zr_store
