#include <atomic>
#include <cmath>
#include <cstdlib>
#include <future>
#include <mutex>
#include <random>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/backoffice.h"
#include "zr_api/client.h"
#include "zr_api/email.h"
#include "zr_api/procedures.h"
#include "zr_base/record.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_desktop/screens/orders/items.h"
#include "zr_desktop/screens/shared/orders/email.h"

namespace zr_test {
namespace {

using Json = nlohmann::json;
using zr_core::order_money::Cents;

/// A decimal number held as its digits, worked by hand as on paper: value = digits × 10^-places. Nothing of the
/// program's own arithmetic is used, so that it is checked against something made apart from it.
struct Decimal {
  std::string digits = "0";
  int places = 0;
};

Decimal decimal(std::string_view written) {
  const auto point = written.find('.');
  if (point == std::string_view::npos) return {std::string(written), 0};
  return {std::string(written.substr(0, point)) + std::string(written.substr(point + 1)),
          static_cast<int>(written.size() - point - 1)};
}

Decimal times(const Decimal& a, const Decimal& b) {
  std::vector<int> product(a.digits.size() + b.digits.size(), 0);
  for (std::size_t i = a.digits.size(); i-- > 0;)
    for (std::size_t j = b.digits.size(); j-- > 0;) {
      int& place = product[i + j + 1];
      place += (a.digits[i] - '0') * (b.digits[j] - '0');
      product[i + j] += place / 10;
      place %= 10;
    }
  std::string digits;
  for (const int digit : product) digits += static_cast<char>('0' + digit);
  return {digits, a.places + b.places};
}

Decimal plus(Decimal a, Decimal b) {
  const int places = std::max(a.places, b.places);
  a.digits.append(places - a.places, '0');
  b.digits.append(places - b.places, '0');
  const std::size_t width = std::max(a.digits.size(), b.digits.size()) + 1;
  a.digits.insert(0, width - a.digits.size(), '0');
  b.digits.insert(0, width - b.digits.size(), '0');
  std::string sum(width, '0');
  int carry = 0;
  for (std::size_t i = width; i-- > 0;) {
    const int digit = (a.digits[i] - '0') + (b.digits[i] - '0') + carry;
    sum[i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  return {sum, places};
}

/// floor(x × 100 + 0.5) of a number that is not negative: the whole cents, and one more from half a cent.
Cents in_cents(Decimal x) {
  if (x.places < 3) x.digits.append(3 - x.places, '0'), x.places = 3;
  const std::size_t whole = x.digits.size() - (x.places - 2);
  return std::stoll(x.digits.substr(0, whole)) + (x.digits[whole] >= '5' ? 1 : 0);
}

struct ModelLine {
  std::uint32_t quantity;
  std::string price;    ///< "25.50"
  std::string percent;  ///< "7.5"
};

struct Figures {
  std::vector<Cents> lines;
  Cents gross = 0, discount = 0, total = 0;

  bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& figures, std::ostream* out) {
  *out << "gross " << figures.gross << ", discount " << figures.discount << ", total " << figures.total << ", lines";
  for (const Cents line : figures.lines) *out << " " << line;
}

Figures modelled(const std::vector<ModelLine>& lines) {
  Figures figures;
  Decimal gross, total;
  for (const auto& line : lines) {
    const auto [percent_digits, percent_places] = decimal(line.percent);
    // 1 − percent / 100, in thousandths.
    const Decimal kept{std::to_string(100 * static_cast<int>(std::pow(10, percent_places)) - std::stoi(percent_digits)),
                       percent_places + 2};
    const Decimal before = times(decimal(std::to_string(line.quantity)), decimal(line.price));
    const Decimal after = times(before, kept);
    figures.lines.push_back(in_cents(after));
    gross = plus(gross, before);
    total = plus(total, after);
  }
  figures.gross = in_cents(gross);
  figures.total = in_cents(total);
  figures.discount = figures.gross - figures.total;
  return figures;
}

/// Of an amount as it is written, which must be in whole cents.
Cents written_cents(const Json& amount) {
  auto [digits, places] = decimal(amount.dump());
  EXPECT_LE(places, 2) << amount;
  digits.append(std::max(0, 2 - places), '0');
  return std::stoll(digits.substr(0, digits.size() - std::max(0, places - 2)));
}

Figures of_document(const zr_api::OrderDocument& document) {
  Figures figures{.gross = std::llround(document.subtotal * 100),
                  .discount = std::llround(document.discount * 100),
                  .total = std::llround(document.total * 100)};
  for (const auto& item : document.items) figures.lines.push_back(std::llround(item.line_total * 100));
  return figures;
}

/// As it is written.
Figures of_document(const Json& document) {
  Figures figures{.gross = written_cents(document["subtotal"]),
                  .discount = written_cents(document["discount"]),
                  .total = written_cents(document["total"])};
  for (const auto& item : document["items"]) figures.lines.push_back(written_cents(item["lineTotal"]));
  return figures;
}

/// What the review shows of the form: its lines, subtotal, discounts and total.
Figures of_review(const zr_desktop::screens::order_form::OrderForm& form) {
  const auto totals = zr_desktop::screens::order_form::totals(form);
  Figures figures{.gross = totals.gross, .discount = totals.discount, .total = totals.total};
  for (const auto& line : form.order.lines) figures.lines.push_back(zr_core::order_money::line_total(line));
  return figures;
}

/// What the order's detail shows once the office has taken it.
Figures of_detail(const zr_api::OrderDetail& detail) {
  const auto totals = zr_desktop::screens::orders::detail::totals_of(detail);
  Figures figures{.gross = totals.gross, .discount = totals.discount, .total = totals.total};
  for (const auto& item : zr_desktop::screens::orders::detail::items_of(detail))
    figures.lines.push_back(zr_core::order_money::cents(item.total));
  return figures;
}

struct RandomOrders {
  std::mt19937_64 random;
  std::vector<std::int64_t> products;

  std::uint64_t between(std::uint64_t least, std::uint64_t most) {
    return std::uniform_int_distribution<std::uint64_t>(least, most)(random);
  }

  /// 1 to 300 lines, nine orders in ten of at most 20; prices to the cent from R$ 0,01 to R$ 100.000,00, spread over
  /// their sizes; 1 to 9,999 units; discounts of 0 to 100 % with one decimal, a third of the lines with none.
  std::vector<ModelLine> next() {
    const auto count = between(0, 9) > 0 ? between(1, 20) : between(21, 300);
    std::vector<ModelLine> lines;
    for (std::size_t i = 0; i < count; ++i) {
      const auto cents =
          static_cast<std::uint64_t>(std::exp(std::uniform_real_distribution(0.0, std::log(1e7))(random)));
      const auto tenths = between(0, 2) == 0 ? 0 : between(0, 1000);
      lines.push_back({static_cast<std::uint32_t>(between(1, 9999)), fmt::format("{}.{:02}", cents / 100, cents % 100),
                       fmt::format("{}.{}", tenths / 10, tenths % 10)});
    }
    return lines;
  }
};

zr_desktop::screens::order_form::OrderForm form_of(const std::string& id, const std::vector<ModelLine>& lines,
                                                   const std::vector<std::int64_t>& products) {
  zr_desktop::screens::order_form::OrderForm form;
  form.order = {.id = id,
                .customer = zr_api::Chosen{.code = seeded::customer_jose, .company_name = "José da Silva"},
                .branch = zr_core::Branch::Sadik,
                .payment_type_code = seeded::payment_without_minimum,
                .due_date = "2024-06-10"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // As the discount field reads what is typed.
    const double percent = std::stod(lines[i].percent);
    form.order.lines.push_back({.sankhya_product_code = products[i],
                                .name = "Produto",
                                .quantity = lines[i].quantity,
                                .unit_price = std::stod(lines[i].price),
                                .discount = percent / 100});
  }
  return form;
}

// The review, the exported document, the e-mail and the office's detail of the same order, against figures worked out
// by hand: every one of them to the cent, over orders made at random.
TEST(OrderFigures, AreTheSameToTheCentFromTheReviewToTheOfficesDetail) {
  constexpr int orders = 10'000, batch = 50, emailed_every = 100;
  BackOffice office({.large = true, .today = "2024-05-10"});
  const auto api = zr_api::ApiClient::create(zr_api::Url::parse(office.url()).value(), {"figures test"})
                       .value()
                       .with_token(office.token());

  // Another draw at every run; ZR_TEST_SEED repeats the run that a failure names.
  const char* repeated = std::getenv("ZR_TEST_SEED");
  const auto seed = repeated ? std::stoull(repeated) : std::random_device{}();
  RandomOrders random{std::mt19937_64(seed), {}};
  for (std::uint32_t offset = 0; random.products.size() < 300; offset += 100) {
    const auto page = zr_api::products_list(api, {.limit = 100, .offset = offset});
    ASSERT_TRUE(page && !page->items.empty());
    for (const auto& row : page->items) random.products.push_back(row.product.sankhya_product_code);
  }

  // Every order is drawn first, in one sequence from the seed, and then checked on several threads at once.
  struct Drawn {
    std::vector<ModelLine> lines;
    zr_desktop::screens::order_form::OrderForm form;
  };
  std::vector<Drawn> drawn;
  drawn.reserve(orders);
  for (int i = 0; i < orders; ++i) {
    auto lines = random.next();
    std::shuffle(random.products.begin(), random.products.end(), random.random);
    auto form = form_of(fmt::format("figures-{}-{}", seed, i), lines, random.products);
    drawn.push_back({std::move(lines), std::move(form)});
  }

  std::atomic<int> next_batch = 0, checked = 0;
  std::mutex emailing;
  const auto check_batches = [&] {
    for (int first = next_batch.fetch_add(batch); first < orders && !testing::Test::HasFailure();
         first = next_batch.fetch_add(batch)) {
      std::vector<zr_api::PushOperation> operations;
      for (int i = first; i < first + batch; ++i) {
        const auto& form = drawn[i].form;
        const auto payload = zr_desktop::screens::order_form::payload_of(form, "2024-05-10T12:00:00.000Z");
        operations.push_back(
            {form.order.id, "create_order", zr_base::FreeJson(zr_base::to_json(payload)), "2024-05-10T12:00:00.000Z"});
      }
      const auto pushed = zr_api::orders_sync_push(api, operations);
      ASSERT_TRUE(pushed) << pushed.error().text;

      for (int i = first; i < first + batch; ++i) {
        const auto& [lines, form] = drawn[i];
        const Figures expected = modelled(lines);
        const auto trace = testing::Message()
                           << "seed " << seed << ", order " << form.order.id << " of " << lines.size() << " lines";
        SCOPED_TRACE(trace);
        const auto& result = pushed->results.at(i - first);
        ASSERT_EQ(result.status, "accepted") << result.reason.value_or("");

        EXPECT_EQ(of_review(form), expected);
        const auto document = zr_desktop::screens::order_form::export_document(form, "Rep");
        EXPECT_EQ(of_document(Json::parse(zr_base::to_json_text(document))), expected);
        const auto email = zr_desktop::screens::orders::email::prefill_of(document);
        EXPECT_EQ(of_document(std::get<zr_api::OrderDocument>(email.source)), expected);
        const auto detail = zr_api::orders_get(api, form.order.id);
        ASSERT_TRUE(detail) << detail.error().text;
        EXPECT_EQ(of_detail(*detail), expected);

        if (i % emailed_every == 0) {
          // What the office received is one list for every thread.
          const std::lock_guard one_at_a_time(emailing);
          office.forget_received();
          ASSERT_TRUE(zr_api::email::send_order_email(api, {email.source,
                                                            {"compras@loja.example"},
                                                            "Pedido",
                                                            "",
                                                            {zr_api::ExportFormat::Pdf},
                                                            zr_core::Language::PtBr}));
          const auto sent = office.received("/api/orders/email");
          ASSERT_EQ(sent.size(), 1u);
          EXPECT_EQ(of_document(Json::parse(sent[0].body)["source"]["document"]), expected);
        }
        if (testing::Test::HasFailure()) return;
        ++checked;
      }
    }
  };
  std::vector<std::future<void>> threads;
  for (int thread = 0; thread < 4; ++thread) threads.push_back(std::async(std::launch::async, check_batches));
  for (auto& thread : threads) thread.get();
  EXPECT_EQ(checked, orders);
}

}  // namespace
}  // namespace zr_test
