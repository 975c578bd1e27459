// What the searches hold in memory, made on a machine whose memory runs short: the making fails, and says so, and the
// searches go on by the store's statements.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/store.h"
#include "zr_store/queries.h"
#include "zr_store/text_index.h"

namespace zr_store::queries {
namespace {

using namespace testing;
using namespace zr_test;

/// What the process has mapped, in bytes.
rlim_t mapped_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

/// The process may map only `more` bytes beyond what it has, while this lasts.
class ShortOfMemory {
 public:
  explicit ShortOfMemory(rlim_t more) {
    getrlimit(RLIMIT_AS, &before_);
    rlimit limit = before_;
    limit.rlim_cur = mapped_bytes() + more;
    setrlimit(RLIMIT_AS, &limit);
  }
  ShortOfMemory(const ShortOfMemory&) = delete;
  ShortOfMemory& operator=(const ShortOfMemory&) = delete;
  ~ShortOfMemory() { setrlimit(RLIMIT_AS, &before_); }

 private:
  rlimit before_{};
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_SANITIZERS() \
  GTEST_SKIP() << "the sanitizers map memory of their own, and end the program where none is left"
#else
#define SKIP_UNDER_SANITIZERS()
#endif

// The index of a few texts asks for memory by what they hold, not for a tally of every piece there can be, which
// a machine short of memory, or a system that gives every page it promises at once, could not spare.
TEST(HeldInMemory, AnIndexOfFewTextsAsksForLittleMemory) {
  SKIP_UNDER_SANITIZERS();
  std::vector<std::string> names;
  for (int code = 1; code <= 2'000; ++code) names.push_back(fmt::format("caneca {} de porcelana {}", code % 7, code));
  TextIndex::Builder builder;
  for (const auto& name : names) builder.add(name);
  std::optional<TextIndex> index;
  {
    const ShortOfMemory short_of(std::size_t{16} << 20);
    EXPECT_NO_THROW(index = std::move(builder).build());
  }
  ASSERT_TRUE(index);
  EXPECT_EQ(index->holding("neca 3 de").size(), 286u);
  EXPECT_LT(index->bytes(), std::size_t{1} << 20);
}

/// What the searches find, and whether they hold anything in memory, after the making ran short of memory; each fault
/// on a line of its own.
std::string short_of_memory_faults() {
  std::string faults;
  const auto check = [&](bool holds, std::string_view what) {
    if (!holds) faults += fmt::format("{}\n", what);
  };
  const zr_test::TempDir folder;
  const Store store = must(open_keyed(folder / "held.sqlite"));
  std::string sql = "begin;";
  for (int code = 1; code <= 500; ++code)
    sql += fmt::format(
        "insert into sk_customers (id, codigo_cliente, tipo, nome, end_cidade, created_at, updated_at) values "
        "('c{0}', {0}, 'J', '{1} {0}', 'Cidade', 0, 0);"
        "insert into sk_products (id, codigo_produto, descricao, ativo, lancamento, outlet, classificacoes, "
        "created_at, updated_at) values ('p{0}', {0}, '{2} {0}', 'S', 0, 0, '[]', 0, 0);"
        "insert into sk_inventory (id, codigo_produto, codigo_empresa, codigo_local, qtd_disponivel, controle, "
        "created_at, updated_at) values ('i{0}', {0}, 1, '10100', 5, '', 0, 0);",
        code, code % 3 ? "José" : "Maria", code % 4 ? "Prato Fundo" : "Caneca Azul");
  execute(store, sql + "commit;");
  const auto found = [&] {
    const auto customers = must(store.run(search_customers, zr_api::CustomersQuery{.search = "jose", .limit = 10}));
    const auto products = must(store.run(search_products, zr_api::ProductsQuery{{}, "caneca", 10, 0}, std::nullopt,
                                         zr_base::enum_values<zr_core::Branch>()));
    return std::pair(customers.total, products.total);
  };
  const auto held = [&] { return std::pair(must(store.run(holds_customers)), must(store.run(holds_products))); };
  check(found() == std::pair(334u, 125u), "the statements find what the store holds");

  {
    // Not a byte more than the process has mapped: the making runs short as soon as it asks for more.
    const ShortOfMemory short_of(0);
    Stored<> made;
    try {
      made = store.hold_searched();
    } catch (const std::exception& fault) {
      faults += fmt::format("the making threw: {}\n", fault.what());
    }
    check(!made, "the making ran short and says so");
  }
  check(held() == std::pair(false, false), "nothing is held after the making ran short");
  check(found() == std::pair(334u, 125u), "the statements still find what the store holds");

  check(store.hold_searched().has_value(), "with memory the making holds the searches");
  check(held() == std::pair(true, true), "both searches are held");
  check(found() == std::pair(334u, 125u), "the held searches find what the statements found");
  return faults;
}

// The cap counts what the process has mapped, and so whatever earlier tests left free to the allocator, which the
// making may take without mapping more: the check runs in a process of its own, started anew.
TEST(HeldInMemory, WhatRunsShortOfMemoryFailsAndLeavesTheSearchesToTheStatements) {
  SKIP_UNDER_SANITIZERS();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string faults = short_of_memory_faults();
        std::fputs(faults.c_str(), stderr);
        std::exit(faults.empty() ? 0 : 1);
      },
      ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zr_store::queries
