// The first pull and the offline searches, on an encrypted store that holds the stand-in's large data set.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "budget.h"
#include "support/store.h"
#include "zr_store/pull.h"
#include "zr_store/queries.h"

namespace {

using namespace zr_bench;
using namespace zr_test;
using zr_api::ProductSort;
using zr_store::Connection;
using zr_store::Store;

constexpr double pull_budget_in_floors = 1.5;
constexpr double search_budget_ms = 50;
constexpr std::uint32_t page_size = 50;

double millis_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
  std::ranges::sort(times);
  return times[times.size() / 2];
}

void pull(const zr_api::ApiClient& api, const Store& store, const std::vector<std::string>& resources) {
  for (const auto& report : zr_store::pull::pull_all(resources, api, store).reports)
    if (report.error) throw std::runtime_error(report.error->text);
}

/// Filling it also warms the stand-in, which writes each answer only once.
struct Filled {
  Filled() {
    pull(api, store, {"price-tables", "customers", "products", "prices", "inventory"});
    prices_request = api.authorize({office.url() + office.received({"orders.syncPull", "prices"}).at(0).url});
  }

  BackOffice office{{.large = true}};
  zr_api::ApiClient api = client_of(office);
  TempDir folder;
  std::filesystem::path path = folder / "filled.sqlite";
  Store store = must(open_keyed(path));
  zr_api::HttpRequest prices_request;
};

Filled& filled() {
  static Filled one;
  return one;
}

zr_store::Stored<> insert_prices(Connection& connection, const nlohmann::json& records) {
  return connection.transaction([&]() -> zr_store::Stored<> {
    auto* insert = ZR_TRY(connection.cached(
        "insert into sk_prices (id, codigo_produto, codigo_tabela, codigo_local_estoque, controle, unidade, sync_hash, "
        "valor_unitario, synced_at, created_at, updated_at) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, 9.9, ?8, ?8, ?8)"));
    const auto now = zr_store::unix_now();
    for (const auto& record : records) {
      const auto text = [&](const char* key) { return record.value(key, std::string()); };
      ZR_TRY(insert->run({text("id"), record["codigoProduto"].get<std::int64_t>(), text("codigoTabela"),
                          text("codigoLocalEstoque"), text("controle"), text("unidade"), text("syncHash"), now}));
    }
    return {};
  });
}

/// The floor is the same answer fetched, parsed into a tree, and inserted unconverted by one prepared statement.
void first_pull_of_prices(benchmark::State& state) {
  const auto& api = filled().api;
  std::vector<double> floors, pulls;
  for (auto _ : state) {
    const TempDir folder;
    const auto bare = must(open_keyed(folder / "bare.sqlite")), store = must(open_keyed(folder / "pulled.sqlite"));
    floors.push_back(millis_of([&] {
      const auto answer = nlohmann::json::parse(must(api.send(filled().prices_request)).body);
      must(bare.run(insert_prices, answer.at(0).at("result").at("data").at("json").at("deltas").at(0).at("records")));
    }));
    pulls.push_back(millis_of([&] { pull(api, store, {"prices"}); }));
    state.SetIterationTime(pulls.back() / 1000);
    state.counters["rows"] = std::stod(column(store, "select count(*) from sk_prices").at(0));
  }
  const double floor = state.counters["floor_ms"] = median(floors);
  const double pulled = median(pulls), in_floors = state.counters["floors"] = pulled / floor;
  state.SetLabel(fmt::format("budget {} floors: {}", pull_budget_in_floors,
                             in_floors <= pull_budget_in_floors ? "held" : "MISSED"));
  summarise({"first pull of 100,000 prices", milliseconds(pulled), milliseconds(floor),
             fmt::format("{} × floor", pull_budget_in_floors), in_floors <= pull_budget_in_floors});
}

/// `search` gives the number of matches. Each run opens the store anew and searches twice: first with an empty cache,
/// then with a warm one. The floor reads the whole table once on a store just opened.
void measure_search(benchmark::State& state, const std::string& what, const std::string& floor_query,
                    const std::function<std::uint32_t(Connection&)>& search) {
  std::vector<double> floors, colds, warms;
  for (auto _ : state) {
    const auto cold = must(open_keyed(filled().path)), store = must(open_keyed(filled().path));
    floors.push_back(millis_of([&] { column(cold, floor_query); }));
    must(store.run([&](Connection& connection) -> zr_store::Stored<> {
      colds.push_back(millis_of([&] { state.counters["matches"] = search(connection); }));
      warms.push_back(millis_of([&] { search(connection); }));
      return {};
    }));
    state.SetIterationTime(colds.back() / 1000);
  }
  const double floor = state.counters["floor_ms"] = median(floors), first = median(colds);
  const double warm = state.counters["warm_ms"] = median(warms);
  const bool held = std::max(first, warm) <= search_budget_ms;
  state.SetLabel(fmt::format("budget {} ms: {}", search_budget_ms, held ? "held" : "MISSED"));
  summarise({fmt::format("offline search, {}, cold / warm", what), fmt::format("{:.0f} / {:.0f} ms", first, warm),
             milliseconds(floor), milliseconds(search_budget_ms), held});
}

void products(benchmark::State& state, const char* search, ProductSort sort) {
  const auto what = fmt::format("products \"{}\" by {}", search, zr_base::enum_name(sort));
  measure_search(state, what, "select sum(length(descricao)) from sk_products", [&](Connection& connection) {
    const auto price_table = must(zr_store::queries::default_price_table(connection));
    return must(zr_store::queries::search_products(connection, {{.sort = sort}, search, page_size}, price_table,
                                                   zr_base::enum_values<zr_core::Branch>()))
        .total;
  });
}

void customers(benchmark::State& state, const char* search) {
  measure_search(
      state, fmt::format("customers \"{}\"", search), "select sum(length(nome)) from sk_customers",
      [&](Connection& connection) {
        return must(zr_store::queries::search_customers(connection, {.search = search, .limit = page_size})).total;
      });
}

void as_search(benchmark::internal::Benchmark* benchmark) {
  benchmark->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(first_pull_of_prices)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(products, by_word, "caneca", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, by_one_letter, "a", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, by_code, "123", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, all, "", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, all_by_stock, "", ProductSort::Stock)->Apply(as_search);
BENCHMARK_CAPTURE(products, all_by_price, "", ProductSort::PriceLow)->Apply(as_search);
BENCHMARK_CAPTURE(customers, by_name, "jose")->Apply(as_search);
BENCHMARK_CAPTURE(customers, by_tax_id, "11.222.333")->Apply(as_search);
BENCHMARK_CAPTURE(customers, all, "")->Apply(as_search);

}  // namespace

BENCHMARK_MAIN();
