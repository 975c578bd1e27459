// The first pull and the offline searches, on an encrypted store that holds the stand-in's large data set.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "budget.h"
#include "support/store.h"
#include "zr_base/path.h"
#include "zr_platform/environment.h"
#include "zr_platform/memory.h"
#include "zr_platform/process.h"
#include "zr_store/pull.h"
#include "zr_store/queries.h"

namespace {

using namespace zr_bench;
using namespace zr_test;
using zr_api::ProductSort;
using zr_store::Connection;
using zr_store::Store;

constexpr double pull_budget_in_floors = 1.5;
constexpr double warm_budget_ms = 20, cold_budget_ms = 50, generated_budget_ms = 50;
constexpr int generated_products = 100'000;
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

/// The stores that benchmarks keep open for those that follow. Their caches are theirs, not a pull's.
std::vector<const Store*>& kept_stores() {
  static std::vector<const Store*> all;
  return all;
}

/// Filling it also warms the stand-in, which writes each answer only once.
struct Filled {
  Filled() {
    pull(api, store, {"price-tables", "customers", "products", "prices", "inventory"});
    prices_request = api.authorize({office.url() + office.received({"orders.syncPull", "prices"}).at(0).url});
    kept_stores().push_back(&store);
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

/// The floor is the same answer fetched, parsed into a tree, and inserted unconverted by one prepared statement into
/// the table alone: without the triggers that keep the prices in order, whose work a whole pull does once at its end
/// and the floor would otherwise do a row at a time.
void first_pull_of_prices(benchmark::State& state) {
  const auto& api = filled().api;
  std::vector<double> floors, pulls;
  for (auto _ : state) {
    const TempDir folder;
    const auto bare = must(open_keyed(folder / "bare.sqlite")), store = must(open_keyed(folder / "pulled.sqlite"));
    for (const auto& trigger :
         column(bare, "select name from sqlite_master where type = 'trigger' and tbl_name = 'sk_prices'"))
      must(bare.run(
          [&](Connection& connection) { return connection.execute(fmt::format(R"(drop trigger "{}")", trigger)); }));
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

/// 100,000 products with three stock rows each and a price in each of ten tables, written straight into the tables.
/// "Fosca" is in the names of just under a fifth of them, "Lisa" of just over: the most that the index of the names'
/// pieces is asked for, and the fewest for which every product is read instead.
struct Generated {
  Generated() {
    execute(store, fmt::format(R"sql(
      begin;
      with recursive n(i) as (select 0 union all select i + 1 from n where i < {0} - 1)
      insert into sk_products (id, codigo_produto, descricao, referencia, ativo, lancamento, outlet, classificacoes,
                               created_at, updated_at)
      select 'product-' || i, 30001 + i,
             (case i % 7 when 0 then 'Caneca' when 1 then 'Prato' when 2 then 'Xícara' when 3 then 'Vaso'
                         when 4 then 'Bule' when 5 then 'Travessa' else 'Tigela' end) || ' ' ||
             (case i / 7 % 5 when 0 then 'Azul' when 1 then 'Terracota' when 2 then 'Mostarda' when 3 then 'Grafite'
                             else 'Coral' end) ||
             (case when i % 1000 < 199 then ' Fosca' when i % 1000 < 400 then ' Lisa' else '' end) || ' ' || i,
             '7891' || printf('%09d', i), iif(i % 50 = 0, 'N', 'S'), i % 13 = 0, i % 17 = 0,
             '[["Mesa","Canecas","Verão"]]', 0, 0
      from n;
      with recursive n(i) as (select 0 union all select i + 1 from n where i < {0} * 3 - 1)
      insert into sk_inventory (id, codigo_produto, codigo_empresa, codigo_local, qtd_disponivel, controle, created_at,
                                updated_at)
      select 'stock-' || i, 30001 + i / 3, case i % 3 when 0 then 1 when 1 then 2 else 4 end, '10100',
             (i * 7) % 60 - 10, '', 0, 0 from n;
      with recursive n(i) as (select 0 union all select i + 1 from n where i < {0} * 10 - 1)
      insert into sk_prices (id, codigo_produto, codigo_tabela, codigo_local_estoque, controle, unidade, valor_unitario,
                             created_at, updated_at)
      select 'price-' || i, 30001 + i / 10, cast(1 + i % 10 as text), '0', '', 'UN', 5 + (i * 37) % 300, 0, 0 from n;
      commit;
    )sql",
                               generated_products));
    kept_stores().push_back(&store);
  }

  TempDir folder;
  std::filesystem::path path = folder / "generated.sqlite";
  Store store = must(open_keyed(path));
};

Generated& generated() {
  static Generated one;
  return one;
}

struct Goal {
  std::string what;
  std::filesystem::path path;
  double warm_ms, cold_ms;
};

double resident_mb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stod(line.substr(line.find(':') + 1)) / 1024;
  return 0;
}

const std::vector<std::string> pass_resources{"price-tables", "payment-types", "customers",
                                              "products",     "prices",        "inventory"};

/// The stand-in with ten times the large set. It writes each answer once: making it pulls them all, so that the
/// measured pulls read them.
struct Tenfold {
  Tenfold() {
    const TempDir warming;
    pull(api, must(open_keyed(warming / "warming.sqlite")), pass_resources);
  }

  BackOffice office{Seed{.tenfold = true}};
  zr_api::ApiClient api = client_of(office);
};

Tenfold& tenfold() {
  static Tenfold one;
  return one;
}

/// What the benchmarks before this one hold in their stores' caches or freed, such as the tree of the floor of the
/// first pull of prices, goes back to the system first: it is not the pull's. Gives what the process then holds.
double resident_from_here() {
  for (const auto* kept : kept_stores())
    must(kept->run([](Connection& connection) -> zr_store::Stored<> {
      connection.release_memory();
      return {};
    }));
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return resident_mb("VmRSS:");
}

/// Opening a store that holds the large set, or ten times it, with the check of what no pull brings back that opening
/// runs, beside the floor of opening an empty store. The store opens on a worker after the window shows, so it is held
/// to the start's budget as the wait before the screens have their data. Beside them, the check of the whole store,
/// which runs on a connection of its own once the screens are up.
void open_store(benchmark::State& state, bool ten_times) {
  const TempDir folder;
  const auto path = folder / "held.sqlite";
  if (ten_times) {
    const auto store = must(open_keyed(path));
    pull(tenfold().api, store, pass_resources);
  } else {
    const auto store = must(open_keyed(path));
    pull(filled().api, store, pass_resources);
  }
  std::vector<double> opens, floors, checks;
  for (auto _ : state) {
    opens.push_back(millis_of([&] { benchmark::DoNotOptimize(must(open_keyed(path))); }));
    const TempDir empty;
    must(open_keyed(empty / "empty.sqlite"));
    floors.push_back(millis_of([&] { benchmark::DoNotOptimize(must(open_keyed(empty / "empty.sqlite"))); }));
    const auto store = must(open_keyed(path));
    checks.push_back(millis_of([&] { benchmark::DoNotOptimize(must(store.check_whole())); }));
    state.SetIterationTime(opens.back() / 1000);
  }
  const double opened = median(opens), floor = median(floors), check = median(checks);
  state.counters["floor_ms"] = floor;
  state.counters["check_ms"] = check;
  state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  summarise({fmt::format("opening the store with its check{}", ten_times ? ", ten times the data" : ""),
             milliseconds(opened), milliseconds(floor), "2 × 41–44 ms", opened <= 2 * 41.0});
}

/// The floor is each resource's answer of the same pull fetched and parsed into a tree, one after the other.
void first_pull_of_everything_tenfold(benchmark::State& state) {
  auto& office = tenfold().office;
  const auto& api = tenfold().api;
  std::vector<zr_api::HttpRequest> requests;
  for (const auto& resource : pass_resources) {
    auto request = api.authorize({office.url() + office.received({"orders.syncPull", resource}).back().url});
    request.most_body_bytes = std::uint64_t{1} << 30;
    requests.push_back(std::move(request));
  }
  std::vector<double> floors, pulls;
  for (auto _ : state) {
    floors.push_back(millis_of([&] {
      for (const auto& request : requests)
        benchmark::DoNotOptimize(nlohmann::json::parse(must(api.send(request)).body));
    }));
    const TempDir folder;
    const auto store = must(open_keyed(folder / "first.sqlite"));
    pulls.push_back(millis_of([&] { pull(api, store, pass_resources); }));
    state.SetIterationTime(pulls.back() / 1000);
  }
  const double floor = state.counters["floor_ms"] = median(floors);
  const double pulled = median(pulls), in_floors = state.counters["floors"] = pulled / floor;
  // Each pull beside the floor measured just before it, as the machine's load changes between them.
  std::vector<std::string> each;
  for (std::size_t run = 0; run < pulls.size(); ++run)
    each.push_back(fmt::format("{:.1f}/{:.1f} s", pulls[run] / 1000, floors[run] / 1000));
  state.SetLabel(fmt::format("each pull/floor: {}", fmt::join(each, ", ")));
  summarise({"first pull of everything, ten times the data", fmt::format("{:.1f} s", pulled / 1000),
             fmt::format("{:.1f} s", floor / 1000), fmt::format("{} × floor", pull_budget_in_floors),
             in_floors <= pull_budget_in_floors});
}

/// The processor time of this process alone, not the stand-in's, which works out what changed.
double processor_millis_of(const std::function<void()>& work) {
  const auto start = std::clock();
  work();
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

/// How much more a pull that brings nothing may cost at ten times the data than at the large set: none, but for noise.
constexpr double nothing_growth_budget = 1.5;

/// Medians, in processor milliseconds, of pulls that bring nothing and of fetching and parsing the same answers.
struct NothingCost {
  double prices, prices_answers, six_tables, six_tables_answers;
};

NothingCost cost_of_nothing(BackOffice& office, const zr_api::ApiClient& api, std::uint64_t prices_held) {
  const TempDir folder;
  const auto store = must(open_keyed(folder / "current.sqlite"));
  pull(api, store, pass_resources);
  pull(api, store, pass_resources);
  if (std::stoull(column(store, "select count(*) from sk_prices").at(0)) < prices_held)
    throw std::runtime_error("the store does not hold the prices");
  const auto fetched = [&](const std::vector<std::string>& resources) {
    std::vector<zr_api::HttpRequest> requests;
    for (const auto& resource : resources)
      requests.push_back(api.authorize({office.url() + office.received({"orders.syncPull", resource}).back().url}));
    return [&api, requests] {
      for (const auto& request : requests)
        benchmark::DoNotOptimize(nlohmann::json::parse(must(api.send(request)).body));
    };
  };
  const std::vector<std::string> prices{"prices"};
  const auto fetch_prices = fetched(prices), fetch_all = fetched(pass_resources);
  std::vector<double> prices_pulls, prices_answers, pulls, answers;
  for (int round = 0; round < 9; ++round) {
    prices_answers.push_back(processor_millis_of(fetch_prices));
    prices_pulls.push_back(processor_millis_of([&] { pull(api, store, prices); }));
    answers.push_back(processor_millis_of(fetch_all));
    pulls.push_back(processor_millis_of([&] { pull(api, store, pass_resources); }));
  }
  return {median(prices_pulls), median(prices_answers), median(pulls), median(answers)};
}

/// A pull whose every cursor is current, so that the office brings nothing, on a store that holds the large set and on
/// one that holds ten times it: it costs what its answers do, beside which it is shown, whatever the store holds.
void pull_of_nothing(benchmark::State& state) {
  for (auto _ : state) {
    const auto large = cost_of_nothing(filled().office, filled().api, 100'000);
    const auto ten_times = cost_of_nothing(tenfold().office, tenfold().api, 1'000'000);
    const auto row = [&](const char* what, double at_large, double answers_at_large, double at_ten_times,
                         double answers_at_ten_times) {
      summarise({fmt::format("a pull of nothing, {}, processor at 1 / 10 ×", what),
                 fmt::format("{:.1f} / {:.1f} ms", at_large, at_ten_times),
                 fmt::format("{:.1f} / {:.1f} ms", answers_at_large, answers_at_ten_times),
                 fmt::format("{} × at 1 ×", nothing_growth_budget), at_ten_times <= nothing_growth_budget * at_large});
    };
    row("the prices", large.prices, large.prices_answers, ten_times.prices, ten_times.prices_answers);
    row("six tables", large.six_tables, large.six_tables_answers, ten_times.six_tables, ten_times.six_tables_answers);
    state.SetIterationTime(ten_times.six_tables / 1000);
    state.counters["prices_ms"] = ten_times.prices;
    state.counters["six_tables_ms"] = ten_times.six_tables;
  }
}

/// How much a pull of many changed customers may cost beside the same pull into a store that notes none of the writes.
constexpr double changed_customers_budget_in_floors = 1.25;

/// A pull that brings every customer of ten times the large set changed, 50,000 of them, into a store that holds them,
/// in processor time of this process alone: the stand-in works out what changed for as long again. The floor is the
/// same pull into a store whose triggers that note each customer written, for the customers' sets to read those written
/// again, are dropped. A third store reads each answer first, so that both read it as written.
void pull_of_changed_customers(benchmark::State& state) {
  auto& office = tenfold().office;
  const auto& api = tenfold().api;
  const TempDir folder;
  const auto store = must(open_keyed(folder / "noted.sqlite")), bare = must(open_keyed(folder / "bare.sqlite")),
             first = must(open_keyed(folder / "first.sqlite"));
  const std::vector<std::string> customers{"customers"};
  for (const auto* pulled : {&store, &bare}) pull(api, *pulled, pass_resources);
  pull(api, first, customers);
  const auto triggers = column(bare,
                               "select name from sqlite_master where type = 'trigger' and name like "
                               "'customers_written%'");
  if (triggers.empty()) throw std::runtime_error("no triggers note the customers written");
  for (const auto& trigger : triggers) execute(bare, fmt::format(R"(drop trigger "{}")", trigger));
  const auto codes = column(store, "select codigo_cliente from sk_customers order by codigo_cliente");
  const auto pulled_changed = [&](const Store& into) {
    const auto reports = zr_store::pull::pull_all(customers, api, into).reports;
    if (reports.size() != 1 || reports[0].error || reports[0].received != codes.size() || reports[0].removed != 0)
      throw std::runtime_error("the pull did not bring every customer changed");
  };
  std::vector<double> floors, pulls;
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (const auto& code : codes)
      office.set_customer_email(std::stoll(code), fmt::format("cliente.{}.{}@example.com", code, round));
    pull(api, first, customers);
    // In turn first, as the machine's load changes between them.
    const auto timed = [&](const Store& into) { return processor_millis_of([&] { pulled_changed(into); }); };
    if (round % 2 == 1) {
      floors.push_back(timed(bare));
      pulls.push_back(timed(store));
    } else {
      pulls.push_back(timed(store));
      floors.push_back(timed(bare));
    }
    state.SetIterationTime(pulls.back() / 1000);
  }
  const double floor = state.counters["floor_ms"] = median(floors), pulled = median(pulls);
  state.counters["floors"] = pulled / floor;
  std::vector<std::string> each;
  for (std::size_t run = 0; run < pulls.size(); ++run)
    each.push_back(fmt::format("{:.0f}/{:.0f}", pulls[run], floors[run]));
  state.SetLabel(fmt::format("each pull/floor (ms): {}", fmt::join(each, ", ")));
  summarise({fmt::format("a pull of {} changed customers, ten times the data, processor", codes.size()),
             milliseconds(pulled), milliseconds(floor), fmt::format("{} × floor", changed_customers_budget_in_floors),
             pulled <= changed_customers_budget_in_floors * floor});
}

constexpr double pull_memory_budget_mb = 150;

/// Set in a process of this program that runs one benchmark alone.
constexpr const char* alone_variable = "ZR_BENCH_ALONE";

/// Whether this process runs only the benchmark that started it again.
bool is_alone() {
  const char* alone = std::getenv(alone_variable);
  return alone && *alone;
}

/// Runs the benchmark `name` ("first_pull_memory/tenfold") in a process of this program of its own, with a stand-in of
/// its own unless one is named, and takes its counters; its summary goes where this one's does. The threads of the
/// benchmarks before it keep what they freed at the ends of pools of their own, which trimming the heap does not give
/// back: in one process, the pulls before the ten-times peaks left 60–65 MB of it resident, and a floor of 90–100 MB
/// where a program that pulls starts at 32–38.
void run_alone(benchmark::State& state, const std::string& name) {
  for (auto _ : state) {
    const TempDir folder;
    const auto results = folder / "alone.json";
    auto child =
        zr_platform::Child::start({zr_platform::executable_path().value(),
                                   {fmt::format("--benchmark_filter=^{}/", name),
                                    "--benchmark_out=" + zr_base::to_utf8(results), "--benchmark_out_format=json"},
                                   {{alone_variable, "1"}}});
    if (!child) return state.SkipWithError(("it could not start alone: " + child.error()).c_str());
    while (auto line = child->read_line()) std::printf("  | %s\n", line->c_str());
    if (const int code = child->wait(); code != 0)
      return state.SkipWithError(fmt::format("alone, it ended with {}", code).c_str());
    const auto ran = nlohmann::json::parse(std::ifstream(results)).at("benchmarks");
    if (ran.size() != 1) return state.SkipWithError(fmt::format("alone, {} benchmarks ran", ran.size()).c_str());
    if (ran[0].value("error_occurred", false))
      return state.SkipWithError(ran[0].value("error_message", std::string("it failed alone")).c_str());
    for (const char* counter : {"floor_mb", "peak_mb"}) state.counters[counter] = ran[0].at(counter).get<double>();
  }
}

/// The peak of the whole program while a new store takes every resource of the large set, or of ten times it, from
/// here on.
void first_pull_memory(benchmark::State& state, bool ten_times) {
  if (!is_alone()) return run_alone(state, fmt::format("first_pull_memory/{}", ten_times ? "tenfold" : "large"));
  // As the program sets its heap, before any thread of the stand-in or the pull allocates.
  zr_platform::keep_heap_small();
  const auto& api = ten_times ? tenfold().api : filled().api;
  double floor = 0, peak = 0;
  for (auto _ : state) {
    const TempDir folder;
    const auto store = must(open_keyed(folder / "first.sqlite"));
    floor = resident_from_here();
    pull(api, store, pass_resources);
    peak = resident_mb("VmHWM:");
  }
  state.counters["floor_mb"] = floor;
  state.counters["peak_mb"] = peak;
  summarise({fmt::format("peak resident memory during the first pull{}", ten_times ? ", ten times the data" : ""),
             fmt::format("{:.0f} MB", peak), fmt::format("{:.0f} MB", floor),
             fmt::format("{:.0f} MB", pull_memory_budget_mb), peak <= pull_memory_budget_mb});
}

/// A store that holds the large set, or ten times it, is told of a new scope: every table is emptied and pulled again
/// whole.
void pull_after_a_new_scope_memory(benchmark::State& state, bool ten_times) {
  if (!is_alone())
    return run_alone(state, fmt::format("pull_after_a_new_scope_memory/{}", ten_times ? "tenfold" : "large"));
  auto& office = ten_times ? tenfold().office : filled().office;
  auto& api = ten_times ? tenfold().api : filled().api;
  double floor = 0, peak = 0;
  for (auto _ : state) {
    const TempDir folder;
    const auto store = must(open_keyed(folder / "again.sqlite"));
    pull(api, store, pass_resources);
    office.new_scope();
    const auto asked = office.received({"orders.syncPull", "prices"}).size();
    floor = resident_from_here();
    pull(api, store, pass_resources);
    peak = resident_mb("VmHWM:");
    // Once with the cursor, which the new scope turns down, then whole.
    if (office.received({"orders.syncPull", "prices"}).size() != asked + 2)
      return state.SkipWithError("the prices were not pulled again whole");
  }
  state.counters["floor_mb"] = floor;
  state.counters["peak_mb"] = peak;
  summarise({fmt::format("peak resident memory, every table pulled again after a new scope{}",
                         ten_times ? ", ten times the data" : ""),
             fmt::format("{:.0f} MB", peak), fmt::format("{:.0f} MB", floor),
             fmt::format("{:.0f} MB", pull_memory_budget_mb), peak <= pull_memory_budget_mb});
}

/// What typed questions found, which the store keeps until the data changes.
void forget_counts(Connection& connection) {
  must(connection.batch("delete from products_found; delete from customers_found;"));
}

/// `search` gives the number of matches. Each run opens the store anew and searches twice: first with an empty cache,
/// as a text typed for the first time since the data changed, which the store has not counted; then with a warm one,
/// as the same text asked again, whose count the first kept. The floor reads the whole table once on a store just
/// opened.
void measure_search(benchmark::State& state, const Goal& goal, const std::string& floor_query,
                    const std::function<std::uint32_t(Connection&)>& search) {
  std::vector<double> floors, colds, warms;
  for (auto _ : state) {
    must(must(open_keyed(goal.path)).run([](Connection& connection) -> zr_store::Stored<> {
      forget_counts(connection);
      return {};
    }));
    const auto cold = must(open_keyed(goal.path)), store = must(open_keyed(goal.path));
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
  const bool held = first <= goal.cold_ms && warm <= goal.warm_ms;
  state.SetLabel(held ? "held" : "MISSED");
  summarise({fmt::format("offline search, {}, cold and new / warm and again", goal.what),
             fmt::format("{:.0f} / {:.0f} ms", first, warm), milliseconds(floor),
             fmt::format("{:.0f} / {:.0f} ms", goal.cold_ms, goal.warm_ms), held});
}

std::uint32_t search_products(Connection& connection, const char* search, ProductSort sort) {
  const auto price_table = must(zr_store::queries::default_price_table(connection));
  return must(zr_store::queries::search_products(connection, {{.sort = sort}, search, page_size},
                                                 price_table.value_or("1"), zr_base::enum_values<zr_core::Branch>()))
      .total;
}

void products(benchmark::State& state, const char* search, ProductSort sort) {
  const auto what = fmt::format("products \"{}\" by {}", search, zr_base::enum_name(sort));
  measure_search(state, {what, filled().path, warm_budget_ms, cold_budget_ms},
                 "select sum(length(descricao)) from sk_products",
                 [&](Connection& connection) { return search_products(connection, search, sort); });
}

/// Of the generated products, in percent.
double share_whose_names_hold(const std::string& typed) {
  return must(generated().store.run([&](Connection& connection) {
           return connection.rows(
               "select 100.0 * sum(instr(unicode_lower(descricao), ?1) > 0) / count(*) from sk_products", {typed},
               [](zr_store::Row& row) { return row.real(0); });
         }))
      .at(0);
}

/// Only the warm search has a budget at this size; the cold one is shown beside it. A typed text is shown with the
/// share of the products whose names hold it.
void generated_products_search(benchmark::State& state, const char* search, ProductSort sort) {
  const auto held = *search ? fmt::format(" ({:.1f} % hold it)", share_whose_names_hold(search)) : std::string();
  const auto what = fmt::format("100,000 products \"{}\"{} by {}", search, held, zr_base::enum_name(sort));
  measure_search(state, {what, generated().path, generated_budget_ms, std::numeric_limits<double>::infinity()},
                 "select sum(length(descricao)) from sk_products",
                 [&](Connection& connection) { return search_products(connection, search, sort); });
}

void customers(benchmark::State& state, const char* search) {
  measure_search(
      state, {fmt::format("customers \"{}\"", search), filled().path, warm_budget_ms, cold_budget_ms},
      "select sum(length(nome)) from sk_customers", [&](Connection& connection) {
        return must(zr_store::queries::search_customers(connection, {.search = search, .limit = page_size})).total;
      });
}

/// The stand-in's large set and ten and thirty times it, each pulled into a store of its own. With
/// ZR_BENCH_STORES naming a folder, the stores are kept there and a later run takes them as they are.
struct Sized {
  Sized() {
    const char* kept = std::getenv("ZR_BENCH_STORES");
    const auto at = kept ? std::filesystem::path(kept) : folder / "stores";
    std::filesystem::create_directories(at);
    for (const auto& size : sizes) {
      auto path = at / fmt::format("{}.sqlite", size.name);
      if (!std::filesystem::exists(path)) {
        const BackOffice office{size.seed};
        const auto pulled = path.string() + ".pulling";
        {
          const auto store = must(open_keyed(pulled));
          pull(client_of(office), store, pass_resources);
        }
        // What the store keeps beside it goes with it: the store made under its own name keeps its own.
        for (const char* suffix : {"-wal", "-shm", ".room"}) std::filesystem::remove(pulled + suffix);
        std::filesystem::rename(pulled, path);
      }
      // As the end of a pass leaves it: the customers' sets made with what the searches hold, made anew here so that
      // their time is shown, and a store kept from an earlier run gets them too.
      {
        const auto store = must(open_keyed(path));
        execute(store, "delete from held_copies where name = 'customer marks'");
        const auto made = millis_of([&] { must(store.hold_searched()); });
        std::printf("%s: held, with the customers' sets made, in %.0f ms; the sets take %.1f MB of the store\n",
                    size.name, made,
                    std::stod(column(store, "select coalesce(sum(length(customers)), 0) from customer_marks").at(0)) /
                        (1 << 20));
      }
      paths.push_back(std::move(path));
    }
  }

  struct Size {
    const char* name;
    Seed seed;
  };
  static constexpr Size sizes[] = {
      {"large", {.large = true}}, {"ten times", {.tenfold = true}}, {"thirty times", {.thirtyfold = true}}};
  TempDir folder;
  std::vector<std::filesystem::path> paths;
};

Sized& sized() {
  static Sized one;
  return one;
}

/// What a search costs at each size: cold and warm, each the median of its runs, with the floor of the same runs, and
/// the making of what the store holds in memory for the searches between them, with the resident memory it added.
struct AtSize {
  double cold = 0, warm = 0, floor = 0, holding = 0, held_mb = 0;
};

/// How a typed search finds the count of what it found: kept by an earlier asking of the same question, as for the next
/// page or another sort, or counted anew, as for a text typed for the first time since the data last changed.
enum class Counts { Kept, Anew };

/// What comes before a question, untimed: for a question right after a pass, the pass's write.
using BeforeAsking = std::function<void(const Store&)>;

AtSize measure_at(const std::filesystem::path& path, const std::string& floor_query,
                  const std::function<void(Connection&)>& search, int runs, Counts counts,
                  const BeforeAsking& before_asking = {}) {
  std::vector<double> floors, colds, warms, holdings, helds;
  for (int run = 0; run < runs; ++run) {
    const auto cold = must(open_keyed(path)), store = must(open_keyed(path));
    floors.push_back(millis_of([&] { column(cold, floor_query); }));
    const auto asked = [&](Connection& connection) {
      if (counts == Counts::Anew) forget_counts(connection);
      return millis_of([&] { search(connection); });
    };
    if (before_asking) before_asking(store);
    // Cold: the store just opened, before it holds anything in memory.
    must(store.run([&](Connection& connection) -> zr_store::Stored<> {
      colds.push_back(asked(connection));
      return {};
    }));
    // As the program has it made once the store is checked after signing in, and again after a pull that changed it.
    malloc_trim(0);
    const auto before = resident_mb("VmRSS:");
    holdings.push_back(millis_of([&] { must(store.hold_searched()); }));
    malloc_trim(0);
    helds.push_back(resident_mb("VmRSS:") - before);
    if (before_asking) before_asking(store);
    must(store.run([&](Connection& connection) -> zr_store::Stored<> {
      for (int again = 0; again < 3; ++again) warms.push_back(asked(connection));
      return {};
    }));
  }
  return {median(colds), median(warms), median(floors), median(holdings), median(helds)};
}

/// The same search with a page of so many rows, where the large set's page is not full.
struct AsLargePage {
  std::uint32_t rows = 0;
  std::function<void(Connection&)> search;
};

/// Each search at the three sizes, beside the floor of reading its whole table at each, and how its warm time grows
/// with the data: the exponent of n from the large set to thirty times it. Its budget: 20 ms warm and 50 ms cold at the
/// large set and ten times it, and no more than twice the large set's warm time at thirty. Where the large set fills
/// only part of a page, thirty times is judged with a page as large as that part too, so that the growth is the
/// search's and not that of the page: its customers cost about 3 µs each to read, and a page that grows from 7 to 50
/// then costs thrice, however the search finds them.
void at_three_sizes(benchmark::State& state, const std::string& what, const char* floor_query,
                    const std::function<void(Connection&)>& search, Counts counts = Counts::Kept,
                    const std::optional<AsLargePage>& as_large_page = std::nullopt,
                    const BeforeAsking& before_asking = {}) {
  std::optional<double> thirty_as_large;
  std::vector<AtSize> measured;
  for (auto _ : state) {
    measured.clear();
    for (const auto& path : sized().paths) {
      // Asked once before, so that a kept count is the earlier asking's, even on the store just opened.
      must(must(open_keyed(path)).run([&](Connection& connection) -> zr_store::Stored<> {
        search(connection);
        return {};
      }));
      measured.push_back(
          measure_at(path, floor_query, search, static_cast<int>(state.range(0)), counts, before_asking));
    }
    if (as_large_page)
      thirty_as_large = measure_at(sized().paths[2], floor_query, as_large_page->search,
                                   static_cast<int>(state.range(0)), counts, before_asking)
                            .warm;
    state.SetIterationTime(measured[1].warm / 1000);
  }
  const auto& [large, ten, thirty] = std::tie(measured[0], measured[1], measured[2]);
  const auto thirty_judged = thirty_as_large.value_or(thirty.warm);
  const double growth = std::log(thirty_judged / large.warm) / std::log(30.0);
  // Each row is judged by its own budget, the warm one at the large set and ten times it and against the large set's at
  // thirty, the cold one at the large set and ten times it; the benchmark's label by both. A row judged at thirty with
  // the smaller page keeps its full page there within the budget of ten times, which nothing else then bounds.
  const bool warm_held = large.warm <= warm_budget_ms && ten.warm <= warm_budget_ms &&
                         (!thirty_as_large || thirty.warm <= warm_budget_ms) && thirty_judged <= 2 * large.warm;
  const bool cold_held = large.cold <= cold_budget_ms && ten.cold <= cold_budget_ms;
  const bool held = warm_held && cold_held;
  for (std::size_t size = 0; size < measured.size(); ++size) {
    const auto name = Sized::sizes[size].name;
    state.counters[fmt::format("{}_warm_ms", name)] = measured[size].warm;
    state.counters[fmt::format("{}_cold_ms", name)] = measured[size].cold;
    state.counters[fmt::format("{}_floor_ms", name)] = measured[size].floor;
  }
  state.SetLabel(held ? "held" : "MISSED");
  // The growth is said of the times it is taken from: with the smaller page, that page's time at thirty.
  const auto as_large = thirty_as_large
                            ? fmt::format(" (a page of {} as at 1 ×: {:.2f} ms)", as_large_page->rows, *thirty_as_large)
                            : std::string();
  const auto grown_with =
      thirty_as_large ? fmt::format(", with a page of {} at 30 ×", as_large_page->rows) : std::string();
  const auto budget = thirty_as_large ? fmt::format("20 at 1, 10, 30 ×; ≤ {:.1f} ms with a page of {} at 30 ×",
                                                    2 * large.warm, as_large_page->rows)
                                      : fmt::format("20; ≤ {:.1f} ms", 2 * large.warm);
  summarise({fmt::format("{}, warm at 1 / 10 / 30 × (n^{:.2f}{})", what, growth, grown_with),
             fmt::format("{:.2f} / {:.2f} / {:.2f} ms{}", large.warm, ten.warm, thirty.warm, as_large),
             fmt::format("{:.1f} / {:.1f} / {:.1f} ms", large.floor, ten.floor, thirty.floor), budget, warm_held});
  summarise({fmt::format("{}, cold at 1 / 10 / 30 ×", what),
             fmt::format("{:.1f} / {:.1f} / {:.1f} ms", large.cold, ten.cold, thirty.cold), "", "50 ms at 1, 10 ×",
             cold_held});
  for (std::size_t size = 0; size < measured.size(); ++size) {
    const auto name = Sized::sizes[size].name;
    state.counters[fmt::format("{}_holding_ms", name)] = measured[size].holding;
    state.counters[fmt::format("{}_held_mb", name)] = measured[size].held_mb;
  }
  std::printf(
      "%s: held in memory for the searches, made on a connection of its own in %.0f / %.0f / %.0f ms, "
      "resident %.1f / %.1f / %.1f MB more\n",
      what.c_str(), large.holding, ten.holding, thirty.holding, large.held_mb, ten.held_mb, thirty.held_mb);
}

constexpr const char* products_floor = "select sum(length(descricao)) from sk_products";
constexpr const char* customers_floor = "select sum(length(nome)) from sk_customers";

/// A typed search is measured both ways, and its rows say which: the same text asked again, as for its next page or
/// another sort, which takes the count that the earlier asking kept; and a text typed anew, which counts all it finds.
/// Nothing typed is counted by kind, not by text.
const char* counted(std::string_view search, Counts counts) {
  if (search.empty()) return "";
  return counts == Counts::Anew ? ", typed anew (counted)" : ", asked again (count kept)";
}

void products_at_sizes(benchmark::State& state, const char* search, ProductSort sort, Counts counts) {
  at_three_sizes(
      state, fmt::format("products \"{}\" by {}{}", search, zr_base::enum_name(sort), counted(search, counts)),
      products_floor, [&](Connection& connection) { search_products(connection, search, sort); }, counts);
}

void default_price_table_at_sizes(benchmark::State& state) {
  at_three_sizes(state, "the default price table", customers_floor,
                 [](Connection& connection) { must(zr_store::queries::default_price_table(connection)); });
}

/// As a pass that changed one customer leaves the store: one renamed, before the sets are made again.
void one_customer_renamed(const Store& store) {
  execute(store,
          "update sk_customers set nome = 'Renomeado ' || codigo_cliente where rowid = (select max(rowid) from "
          "sk_customers where deleted_at is null)");
}

void customers_at_sizes(benchmark::State& state, const char* search, Counts counts, bool after_a_pass = false) {
  const auto searched = [=](std::uint32_t rows) {
    return [=](Connection& connection) {
      must(zr_store::queries::search_customers(connection, {.search = search, .limit = rows}));
    };
  };
  std::uint32_t at_large = 0;
  must(must(open_keyed(sized().paths[0])).run([&](Connection& connection) -> zr_store::Stored<> {
    at_large = static_cast<std::uint32_t>(
        must(zr_store::queries::search_customers(connection, {.search = search, .limit = page_size})).items.size());
    return {};
  }));
  std::optional<AsLargePage> as_large_page;
  if (at_large > 0 && at_large < page_size) as_large_page = AsLargePage{at_large, searched(at_large)};
  at_three_sizes(state,
                 fmt::format("customers \"{}\"{}{}", search, counted(search, counts),
                             after_a_pass ? ", right after a pass that changed one" : ""),
                 customers_floor, searched(page_size), counts, as_large_page,
                 after_a_pass ? BeforeAsking(one_customer_renamed) : BeforeAsking());
}

/// A filter chosen with nothing typed, asked again (its count kept), or typed anew.
void chosen_customers_at_sizes(benchmark::State& state, const char* what, const zr_api::CustomersFilter& filter,
                               Counts counts) {
  at_three_sizes(
      state,
      fmt::format("customers of {}{}", what, counts == Counts::Anew ? ", chosen anew (counted)" : ", chosen again"),
      customers_floor,
      [&](Connection& connection) {
        must(zr_store::queries::search_customers(connection, {.filters = filter, .limit = page_size}));
      },
      counts);
}

/// Words with a filter chosen, asked again (its count kept), or typed anew.
void words_chosen_at_sizes(benchmark::State& state, const char* search, const char* what,
                           const zr_api::CustomersFilter& filter, Counts counts) {
  const auto searched = [=](std::uint32_t rows) {
    return [=](Connection& connection) {
      must(zr_store::queries::search_customers(connection, {.search = search, .filters = filter, .limit = rows}));
    };
  };
  // As a typed search is judged: where the large set fills only part of a page, thirty times with a page of that part.
  std::uint32_t at_large = 0;
  must(must(open_keyed(sized().paths[0])).run([&](Connection& connection) -> zr_store::Stored<> {
    at_large = static_cast<std::uint32_t>(
        must(zr_store::queries::search_customers(connection, {.search = search, .filters = filter, .limit = page_size}))
            .items.size());
    return {};
  }));
  std::optional<AsLargePage> as_large_page;
  if (at_large > 0 && at_large < page_size) as_large_page = AsLargePage{at_large, searched(at_large)};
  at_three_sizes(state, fmt::format("customers \"{}\" of {}{}", search, what, counted(search, counts)), customers_floor,
                 searched(page_size), counts, as_large_page);
}

const zr_api::CustomersFilter bought_this_month{.purchases = {zr_core::CustomerLegend::Month}};
const zr_api::CustomersFilter bought_in_three_months{.purchases = {zr_core::CustomerLegend::Quarter}};
const zr_api::CustomersFilter in_sao_paulo{.states = {"SP"}};
const zr_api::CustomersFilter in_campinas{.cities = {"SP|Campinas"}};
const zr_api::CustomersFilter overdue{.bills = {zr_api::BillsFilter::Overdue}};

void at_sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void as_search(benchmark::internal::Benchmark* benchmark) {
  benchmark->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(first_pull_memory, large, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_store, large, false)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(first_pull_of_prices)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(products, by_word, "caneca", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, by_one_letter, "a", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, by_code, "123", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, all, "", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(products, all_by_stock, "", ProductSort::Stock)->Apply(as_search);
BENCHMARK_CAPTURE(products, all_by_price, "", ProductSort::PriceLow)->Apply(as_search);
BENCHMARK_CAPTURE(generated_products_search, by_word, "caneca", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(generated_products_search, by_one_letter, "a", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(generated_products_search, by_word_of_under_a_fifth, "fosca", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(generated_products_search, by_word_of_over_a_fifth, "lisa", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(generated_products_search, all, "", ProductSort::Name)->Apply(as_search);
BENCHMARK_CAPTURE(generated_products_search, all_by_stock, "", ProductSort::Stock)->Apply(as_search);
BENCHMARK_CAPTURE(generated_products_search, all_by_price, "", ProductSort::PriceLow)->Apply(as_search);
BENCHMARK_CAPTURE(customers, by_name, "jose")->Apply(as_search);
BENCHMARK_CAPTURE(customers, by_tax_id, "11.222.333")->Apply(as_search);
BENCHMARK_CAPTURE(customers, all, "")->Apply(as_search);

// After the searches: the stand-in's scope changes.
BENCHMARK_CAPTURE(pull_after_a_new_scope_memory, large, false)->Iterations(1)->Unit(benchmark::kMillisecond);
// Last: these start a stand-in with ten times the data.
BENCHMARK_CAPTURE(open_store, tenfold, true)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// The peaks each run in a process of their own, as what the benchmarks before them freed stays with this one.
BENCHMARK_CAPTURE(first_pull_memory, tenfold, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pull_after_a_new_scope_memory, tenfold, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(first_pull_of_everything_tenfold)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pull_of_nothing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pull_of_changed_customers)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// After the pulls' peaks, which the stores of three sizes would raise: each resets the stand-in to its size once, the
// first time that it is made.
BENCHMARK_CAPTURE(products_at_sizes, by_word, "caneca", ProductSort::Name, Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(products_at_sizes, by_word_counted_anew, "caneca", ProductSort::Name, Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(products_at_sizes, all, "", ProductSort::Name, Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(products_at_sizes, all_by_stock, "", ProductSort::Stock, Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(products_at_sizes, all_by_price, "", ProductSort::PriceLow, Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(products_at_sizes, all_by_highest_price, "", ProductSort::PriceHigh, Counts::Kept)->Apply(at_sizes);
BENCHMARK(default_price_table_at_sizes)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_name, "jose", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_name_counted_anew, "jose", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, all, "", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_trade_name, "emporio", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_trade_name_counted_anew, "emporio", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_tax_id, "11.222.333", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_tax_id_counted_anew, "11.222.333", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_whole_tax_id, "11222333000181", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_whole_tax_id_counted_anew, "11222333000181", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_part_of_a_tax_id, "333000", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_part_of_a_tax_id_counted_anew, "333000", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_city, "campinas", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_city_counted_anew, "campinas", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_state_name, "bahia", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_state_name_of_none_counted_anew, "bahia", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_state_name_of_many, "sao paulo", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_state_name_counted_anew, "sao paulo", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_state_code, "sp", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_state_code_counted_anew, "sp", Counts::Anew)->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, state, "the state SP", in_sao_paulo, Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, state_counted_anew, "the state SP", in_sao_paulo, Counts::Anew)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, city, "the city Campinas", in_campinas, Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, city_counted_anew, "the city Campinas", in_campinas, Counts::Anew)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, bills, "overdue bills", overdue, Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, bills_counted_anew, "overdue bills", overdue, Counts::Anew)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, bought_this_month, "those who bought this month", bought_this_month,
                  Counts::Kept)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, bought_this_month_counted_anew, "those who bought this month",
                  bought_this_month, Counts::Anew)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, bought_in_three_months, "those who bought in three months",
                  bought_in_three_months, Counts::Kept)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(chosen_customers_at_sizes, bought_in_three_months_counted_anew, "those who bought in three months",
                  bought_in_three_months, Counts::Anew)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(words_chosen_at_sizes, by_name_bought_this_month, "jose", "those who bought this month",
                  bought_this_month, Counts::Kept)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(words_chosen_at_sizes, by_name_bought_this_month_counted_anew, "jose", "those who bought this month",
                  bought_this_month, Counts::Anew)
    ->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_state_code_after_a_pass, "sp", Counts::Anew, true)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_trade_name_after_a_pass, "emporio", Counts::Anew, true)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_three_words, "rua das palmeiras", Counts::Kept)->Apply(at_sizes);
BENCHMARK_CAPTURE(customers_at_sizes, by_three_words_counted_anew, "rua das palmeiras", Counts::Anew)->Apply(at_sizes);

}  // namespace

BENCHMARK_MAIN();
