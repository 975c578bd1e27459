/*
 * Answers the messages of the reports screen by changing its state and returning what is to happen
 * next: a fetch, a file to save, a request to the rest of the program, or nothing. A change of
 * grouping, sort or filters goes back to the first rows, while loading more raises the limit; all
 * of them end in `load`. An export takes the same question without a limit and follows its own
 * path, from `start_export` to `save_export`.
 */
#include "zr_desktop/screens/reports/update.h"

#include <fmt/format.h>

#include "zr_api/procedures.h"

namespace zr_desktop::screens::reports {
namespace {

// Sets neither limit nor offset: the export sends the request as it is, and `load` adds them. The
// binding goes by position, so it must follow the order of the fields in `Arrangement`.
zr_api::TableRequest whole_report(const ReportsSection& screen) {
  const auto [dimension, sort, descending] = screen.arrangement;
  return {screen.filters.applied, zr_core::dates::today_iso(), dimension, sort,
          descending ? zr_api::SortDirection::Desc : zr_api::SortDirection::Asc};
}

Outcome load_first_rows(ReportsSection& screen, const Env& env) {
  screen.limit = rows_per_load;
  return load(screen, env);
}

Outcome group_by(ReportsSection& screen, ReportDimension dimension, const Env& env) {
  screen.arrangement.dimension = dimension;
  return load_first_rows(screen, env);
}

Outcome sort_by(ReportsSection& screen, ReportSortKey key, const Env& env) {
  Arrangement& arrangement = screen.arrangement;
  // The key in use turns its order round; a new one starts with the largest first, or from the
  // start of the alphabet for `Label`. From value descending, a press on value gives ascending,
  // and one on quantity gives descending. The old sort is needed here, so it is replaced
  // afterwards.
  arrangement.descending = key == arrangement.sort ? !arrangement.descending : key != ReportSortKey::Label;
  arrangement.sort = key;
  return load_first_rows(screen, env);
}

Outcome load_more(ReportsSection& screen, const Env& env) {
  // The larger limit fetches the rows from the first again, not just the next 50: from 100 it asks
  // for 150.
  screen.limit = std::min(screen.limit + rows_per_load, most_rows);
  return load(screen, env);
}

Outcome start_export(ReportsSection& screen, ExportFormat format, const Env& env) {
  // One export at a time: a second press is dropped until the first is answered.
  if (screen.exporting) return {};
  screen.exporting = format;
  screen.export_failed = screen.export_unreadable = false;
  return fetch<Exported>(env, screen.export_request,
                         [request = whole_report(screen), format, language = env.language()](const Backend& backend) {
                           return zr_api::files::export_report(backend.api, request, format, language);
                         });
}

Outcome save_export(ReportsSection& screen, Exported exported) {
  // An answer whose token is not accepted is dropped before anything is touched, so it cannot end
  // an export still running.
  if (!screen.export_request.finish(exported.token)) return {};
  // Emptied before the result is looked at, so that a new export can start after a failure too.
  // The format is kept for the name of the file.
  const ExportFormat format = *std::exchange(screen.exporting, std::nullopt);
  if (is_signed_out(exported.result)) return ask::SignOut{};
  screen.export_failed = !exported.result;
  if (screen.export_failed) {
    screen.export_unreadable = exported.result.error() == ApiErrorClass::Unreadable;
    return {};
  }
  return save_file(std::move(*exported.result), fmt::format("relatorio.{}", zr_base::enum_name(format)));
}

}  // namespace

Outcome load(ReportsSection& screen, const Env& env) {
  zr_api::TableRequest request = whole_report(screen);
  request.limit = screen.limit;
  request.offset = 0;
  // Noted at the time of asking, as the user may change the filters or the order before the answer
  // comes.
  screen.table.asked = {screen.filters.applied, screen.arrangement};
  return fetch<TableLoaded>(env, screen.table.request,
                            [request](const Backend& backend) { return zr_api::reports_table(backend.api, request); });
}

Outcome enter(ReportsSection& screen, const Env& env) {
  return screen.table.loading() || screen.table.is_fresh() ? Outcome{} : load(screen, env);
}

Outcome update(ReportsSection& screen, Message message, const Env& env) {
  return match(
      std::move(message), [&](TableLoaded&& loaded) { return receive<Message>(screen.table, loaded); },
      [&](ReportDimension dimension) { return group_by(screen, dimension, env); },
      [&](ReportSortKey key) { return sort_by(screen, key, env); }, [&](LoadMore) { return load_more(screen, env); },
      [&](Retry) {
        // `load` leaves an earlier error in place, so it is cleared here first.
        screen.table.error.reset();
        return load(screen, env);
      },
      [&](filters::Message&& edit) {
        // Loads only if the update returns true; other edits leave the table and its limit alone.
        return filters::update(screen.filters, std::move(edit), env.language()) ? load_first_rows(screen, env)
                                                                                : Outcome{};
      },
      [&](Export wanted) { return start_export(screen, wanted.format, env); },
      [&](Exported&& exported) { return save_export(screen, std::move(exported)); },
      [](SaveResult result) { return Outcome(ask::FileSaved{result}); },
      [](Command&& command) { return Outcome(ask::Go{std::move(command)}); },
      [&](CloseAll&&) { return screen.filters.panel.reset(), Outcome{}; });
}

}  // namespace zr_desktop::screens::reports
