/*
 * Pulls the alerts, looks up their products and keeps the screen's list in step, answering each
 * message with effects. A pull passes through `apply_pull`, `relist` and the lookups, and ends in
 * `tell_when_named`, which holds back while an untold code is still in `asking`. Each lookup's
 * reply frees its codes there, stores what was found, then tries the telling and the listing
 * again. Tokens tie replies to requests, so a reply that no longer matches one is dropped.
 */
#include "zr_api/procedures.h"
#include "zr_desktop/screens/stock_alerts/ledger.h"
#include "zr_session/json_file.h"

namespace zr_desktop::screens::stock_alerts {
namespace {

using Codes = std::vector<std::int64_t>;

constexpr std::size_t codes_per_request = 50;
constexpr std::size_t picture_rows_ahead = 6;

Outcome pull(StockAlerts& state, const Env& env) {
  // One pull at a time: a tick that comes while one is pending does nothing.
  if (state.pull.pending()) return {};
  return fetch<Pulled>(env, state.pull, [since = state.cursor](const Backend& backend) {
    return zr_api::orders_sync_pull(backend.api, {{resource_name}, since});
  });
}

zr_api::Answer<Products> find_products(const zr_api::ApiClient& api, const Codes& codes) {
  auto answers = ZR_TRY(zr_api::products_get(api, codes));
  Products found;
  // Answers are matched to codes by position, and a shorter answer leaves the last codes out.
  for (std::size_t index = 0; index < std::min(codes.size(), answers.size()); ++index) {
    auto& answer = answers[index];
    // An Unauthorized answer fails the whole request, so that it leads to signing out. A product
    // that is not found or does not decode is stored as empty and not asked for again. Other
    // errors leave the code out, so a later `look_up` can ask once more.
    if (answer)
      found[codes[index]] = std::move(*answer);
    else if (answer.error().error_class == ApiErrorClass::Unauthorized)
      return tl::unexpected(answer.error());
    else if (answer.error().code == zr_api::TrpcCode::NotFound || answer.error().kind == zr_api::ApiError::Kind::Decode)
      found[codes[index]] = std::nullopt;
  }
  return found;
}

/// Those that are neither known nor already asked for.
Outcome look_up(StockAlerts& state, const Codes& codes, const Env& env) {
  std::vector<std::pair<Token, Codes>> requests;
  for (const auto code : codes) {
    // Codes are entered in `asking` as the loop goes, so a repeat within `codes` is skipped too.
    if (state.products.contains(code) || state.asking.contains(code)) continue;
    // A new request starts when the last is full: 120 new codes make requests of 50, 50 and 20.
    if (requests.empty() || requests.back().second.size() == codes_per_request)
      requests.emplace_back(zr_gui::new_token(), Codes{});
    state.asking[code] = requests.back().first;
    requests.back().second.push_back(code);
  }
  Outcome outcome;
  // Both lambdas answer with the request's token. `take_products` frees the codes by it; codes
  // never freed would not be asked for again and would hold back their notices.
  for (const auto& request : requests)
    outcome += Task<ProductsFound>::work(
        [request, api = env.backend.api](std::stop_token stop) {
          return ProductsFound{{request.first, checked(find_products(api.until(stop), request.second))}};
        },
        [token = request.first] {
          return ProductsFound{{token, zr_base::fail(ApiErrorClass::Other)}};
        });
  return outcome;
}

Codes listed_codes(const StockAlerts& state) {
  Codes codes;
  for (const auto& alert : state.listed) codes.push_back(alert.codigo_produto);
  return codes;
}

Outcome ask_pictures(const StockAlerts& state) {
  ask::Pictures pictures;
  // With rows 4 to 10 in sight of 12 listed, end is min(16, 12), and pictures 4 to 11 are asked
  // for. The bound also matters after the list has shrunk below the rows last reported.
  const std::size_t end = std::min(state.in_sight.end + picture_rows_ahead, state.listed.size());
  for (std::size_t index = state.in_sight.first; index < end; ++index)
    if (auto key = state.picture_key(state.listed[index].codigo_produto)) pictures.keys.push_back(std::move(*key));
  return pictures;
}

/// After a change of the alerts, the names or the filter.
Outcome relist(StockAlerts& state) {
  // Cleared before the filter is checked, so a closed screen keeps no list.
  state.listed.clear();
  if (!state.filter) return {};
  const auto [day, kind] = *state.filter;
  // A part that the filter leaves out takes the alert's own value, and so matches.
  for (const auto& alert : state.alerts)
    if (day.value_or(alert.day) == alert.day && kind.value_or(alert.kind) == alert.kind) state.listed.push_back(alert);
  std::ranges::stable_sort(state.listed, zr_core::stock_alerts::by_day_then_name, [&](const Alert& alert) {
    // Names take part in the order, which is why newly found products need a new listing.
    return zr_core::stock_alerts::NamedAlert{alert.detected_at, state.product_name(alert.codigo_produto)};
  });
  return ask_pictures(state);
}

Outcome take_pull(StockAlerts& state, const Pulled& reply, const Env& env) {
  if (!state.pull.finish(reply.token)) return {};
  // After any other failure the held alerts stay, and the next tick can pull again.
  if (!reply.result) return is_signed_out(reply.result) ? Outcome(ask::SignOut{}) : Outcome{};
  Outcome outcome = apply_pull(state, *reply.result, zr_base::clock::now());
  outcome += relist(state);
  outcome += look_up(state, listed_codes(state), env);
  // Must come before `tell_when_named`, which would otherwise see nothing being asked and tell
  // with codes for names. If all names are known already, the telling happens in this same update.
  outcome += look_up(state, untold_codes(state), env);
  return std::move(outcome) + tell_when_named(state);
}

Outcome take_products(StockAlerts& state, ProductsFound& reply) {
  // Nothing erased means that no code waits for this reply.
  if (std::erase_if(state.asking, [&](const auto& asked) { return asked.second == reply.token; }) == 0) return {};
  if (is_signed_out(reply.result)) return ask::SignOut{};
  // merge adds only codes not yet held.
  if (reply.result) state.products.merge(*reply.result);
  // Runs after a failed lookup too: the notice then shows codes such as "#1234" for the names it
  // lacks.
  Outcome told = tell_when_named(state);
  return std::move(told) + relist(state);
}

}  // namespace

Outcome start(StockAlerts& state, std::optional<std::filesystem::path> marks_path, const Env& env) {
  // The marks are read before the pull, whose alerts are measured against them.
  if (marks_path) state.marks = zr_session::json_file::load_stock_alert_marks(*marks_path);
  state.marks_path = std::move(marks_path);
  return pull(state, env);
}

Outcome open(StockAlerts& state, Filter filter, const Env& env) {
  state.filter = filter;
  // Moves the rows in sight to the top and keeps their number: 10 to 18 becomes 0 to 8. `relist`
  // then asks for the pictures of the top rows before the list reports them.
  state.in_sight.end -= std::exchange(state.in_sight.first, 0);
  Outcome outcome = relist(state) + zr_gui::scroll_to(list_id);
  return std::move(outcome) + look_up(state, listed_codes(state), env);
}

Outcome update(StockAlerts& state, Message message, const Env& env) {
  // Lines of an earlier update must not be given to the notices a second time.
  state.news.clear();
  // Choosing a kind reopens the list without its day, so alerts of all held days show again; with
  // the screen closed it is ignored.
  return match(
      std::move(message), [&](Tick&&) { return pull(state, env); },
      [&](Pulled&& reply) { return take_pull(state, reply, env); },
      [&](ProductsFound&& reply) { return take_products(state, reply); },
      [&](KindChosen&& chosen) { return state.filter ? open(state, {.kind = chosen.kind}, env) : Outcome{}; },
      [&](RowsShown&& rows) { return state.in_sight = rows, ask_pictures(state); },
      [&](OpenProduct&& opened) { return Outcome(ask::Go{command::OpenProduct{std::to_string(opened.code)}}); },
      [&](Close&&) { return state.filter.reset(), Outcome{}; });
}

}  // namespace zr_desktop::screens::stock_alerts
