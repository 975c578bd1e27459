/*
 * Declares the functions that draw the dashboard's panels from figures that may not have come yet.
 * They keep no state: the view passes in the values held by DashboardSection and gets an Element
 * back. Those that take `send` have names or tabs to press, while the others have no way to send a
 * message.
 */
#pragma once

#include "zr_desktop/screens/dashboard/state.h"

/// Each is a placeholder while it has no figures.
namespace zr_desktop::screens::dashboard {

Element kpi_grid(const std::optional<zr_api::Overview>& overview, const ViewContext& ctx);
Element trend_panel(const std::optional<zr_api::Overview>& overview, const Translations& t);
Element order_marks_panel(const std::optional<zr_api::OrderMarks>& marks, const Translations& t);

Element customers_ranking(const std::optional<zr_api::Rankings>& rankings, const Translations& t,
                          const Send<Message>& send);
Element products_ranking(const std::optional<zr_api::Rankings>& rankings, const Translations& t,
                         const Send<Message>& send);
// `tab` picks one of the two lists that come in the same answer.
Element lapsed_panel(const std::optional<zr_api::LapsedCustomers>& lapsed, LapsedTab tab, const Translations& t,
                     const Send<Message>& send);

// Reads the segments and categories of the same answer that feeds the two rankings.
Element tree_panel(const std::optional<zr_api::Rankings>& rankings, const ViewContext& ctx);
Element origins_panel(const std::optional<Origins>& origins, const ViewContext& ctx);
Element regions_panel(const std::optional<zr_api::Regions>& regions, const ViewContext& ctx);
Element portfolio_panel(const std::optional<zr_api::Portfolio>& portfolio, const ViewContext& ctx);

}  // namespace zr_desktop::screens::dashboard
