#include <fstream>
#include <future>

#include "connected.h"
#include "zr_api/email.h"
#include "zr_api/procedures.h"
#include "zr_api/releases.h"

namespace zr_api {
namespace {

using namespace std::chrono_literals;
using enum ApiErrorClass;
using testing::HasSubstr;
using zr_test::Drop;
using zr_test::Fault;
namespace seeded = zr_test::seeded;

using Wire = Connected;

const email::EmailRequest an_email{seeded::invoiced_order, {"a@example.com"}, "Pedido", "Olá", {},
                                   zr_core::Language::PtBr};

TEST_F(Wire, ClassesEveryWayOfFailing) {
  const std::tuple<Fault, ApiErrorClass, const char*> cases[] = {
      {{.status = 503}, Unavailable, "the server answered HTTP 503"},
      {{.status = 502}, Unavailable, "the server answered HTTP 502"},
      {{.drop = Drop::BeforeTaking}, Unavailable, "the server could not be reached: "},
      {{.status = 401}, Unauthorized, "the server answered HTTP 401"},
      {{.status = 500}, Other, "the server answered HTTP 500"},
      // The request went whole, so the server may have acted on it: as good as unavailable, and said as it was.
      {{.status = 200}, Unavailable, "the answer of HTTP 200 is not whole"},
      {{.drop = Drop::Midway}, Unavailable, "the answer of HTTP 200 broke off: "},
      // What a gateway answers while the server is down.
      {{.status = 503, .body = "{}"}, Unavailable, "the server answered HTTP 503"},
      {{.status = 504, .body = R"({"message":"Service Unavailable"})"}, Unavailable, "the server answered HTTP 504"},
      {{.status = 502, .body = R"([{"message":"Bad Gateway"}])"}, Unavailable, "the server answered HTTP 502"},
      {{.status = 503, .body = R"([{"error":{"json":{"message":"m","data":{"code":"INTERNAL_SERVER_ERROR"}}}}])"},
       Other,
       "core.account: InternalServerError (m)"},
      {{.status = 200, .body = "{}"}, Other, "core.account: neither result nor error"},
      {{.status = 200, .body = R"([{"result":{"data":{"json":{}}}}])"},
       Other,
       "the answer to core.account does not fit its type: missing field `user`"},
      // Sound as far as it was read, but past what the program reads of an answer: not read, and said so.
      {{.status = 200, .flood_bytes = most_answer_bytes + 1, .flood_gzip = true},
       Unreadable,
       "the answer is longer than 32 MB"},
      {{.status = 200,
        .flood_bytes = 5 << 20,
        .flood_before = R"([{"result":{"data":{"json":")",
        .flood_piece = "a",
        .flood_after = R"("}}}])"},
       Unreadable,
       "the answer of HTTP 200 was refused: a text is longer than 4194304 bytes"},
      {{.status = 200, .flood_bytes = 8 << 20, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"},
       Unreadable,
       "the answer of HTTP 200 was refused: the value takes more than 32 MB"},
      {{.status = 200, .body = std::string(200, '[') + std::string(200, ']')},
       Unreadable,
       "the answer of HTTP 200 was refused: recursion limit exceeded"},
  };
  for (const auto& [fault, error_class, text] : cases) {
    office.fault("core.account", fault);
    const ApiError error = error_of(core_account(api));
    EXPECT_EQ(error.error_class, error_class) << error.text;
    EXPECT_THAT(error.text, HasSubstr(text));
    EXPECT_EQ(error.call, "core.account");
  }
  EXPECT_EQ(error_of(core_account(api.without_token())).error_class, Unauthorized);
}

double peak_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(line.find(':') + 1)) / 1024;
  return 0;
}

/// A screen asks several calls at once: each answer at its bound, of the smallest values or of one value, would hold
/// its body and its tree beside the others'.
TEST_F(Wire, AnswersReadAtOnceShareOneBudget) {
  const Fault floods[] = {
      {.status = 200, .flood_bytes = most_answer_bytes, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"},
      {.status = 200,
       .flood_bytes = std::uint64_t{1} << 30,
       .flood_gzip = true,
       .flood_before = R"([{"result":{"data":{"json":")",
       .flood_piece = "a"},
  };
  for (const auto& flood : floods) {
    office.fault("core.account", flood, 8);
    std::ofstream("/proc/self/clear_refs") << "5";
    std::vector<std::future<bool>> calls;
    for (int call = 0; call < 8; ++call)
      calls.push_back(std::async(std::launch::async, [&] { return core_account(api).has_value(); }));
    for (auto& call : calls) EXPECT_FALSE(call.get());
    EXPECT_LT(peak_mb(), 150) << flood.flood_before;
  }
  office.come_back();
  EXPECT_TRUE(core_account(api));
}

/// A failure's body is bounded as any answer's is, but what became of it says nothing: its status says what it is, so
/// that a 401 still ends the session and a 503 leaves the program working offline.
TEST_F(Wire, AFailuresStatusDecidesWhateverItsBodyIs) {
  const auto gigabyte = [](int status) {
    return Fault{.status = status, .flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true};
  };
  const auto zeros = [](int status) {
    return Fault{
        .status = status, .flood_bytes = 8 << 20, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"};
  };
  const std::tuple<Fault, ApiErrorClass, bool> cases[] = {
      {gigabyte(401), Unauthorized, false},
      {gigabyte(503), Unavailable, false},
      {gigabyte(500), Other, false},
      {zeros(401), Unauthorized, false},
      {zeros(503), Unavailable, false},
      // While the answers being read hold all the memory they share, the body finds no room at all.
      {{.status = 401}, Unauthorized, true},
      {{.status = 503}, Unavailable, true},
  };
  std::ofstream("/proc/self/clear_refs") << "5";
  for (const auto& [fault, error_class, crowded] : cases) {
    office.fault("core.account", fault);
    zr_base::MemoryClaim others;
    if (crowded) {
      ASSERT_TRUE(others.hold(zr_base::most_outside_memory));
    }
    const ApiError error = error_of(core_account(api));
    EXPECT_EQ(error.error_class, error_class) << error.text;
    EXPECT_EQ(error.text, fmt::format("the server answered HTTP {}", fault.status));
  }
  EXPECT_LT(peak_mb(), 150);
}

/// Bounded before inflating, as the bytes come and by a declared length, and once inflated: a small compressed answer
/// may stand for any length.
TEST_F(Wire, RefusesAnAnswerLongerThanItsBound) {
  constexpr std::uint64_t bound = 1 << 20;
  const std::tuple<Fault, bool> cases[] = {
      {{.status = 200, .flood_bytes = 3 * bound}, false},
      {{.status = 200, .flood_bytes = 64 * bound, .flood_gzip = true}, false},
      {{.status = 200, .body = std::string(2 * bound, ' ')}, false},
      {{.status = 200, .flood_bytes = bound / 2}, true},
      {{.status = 200, .flood_bytes = bound / 2, .flood_gzip = true}, true},
  };
  for (const auto& [fault, is_taken] : cases) {
    office.fault("/api/monitoring", fault);
    const auto answer = api.send({.url = office.url() + "/api/monitoring", .most_body_bytes = bound});
    ASSERT_EQ(answer.has_value(), is_taken) << fault.flood_bytes << " " << fault.flood_gzip;
    if (is_taken) {
      EXPECT_EQ(answer->body.size(), bound / 2);
      continue;
    }
    EXPECT_TRUE(answer.error().too_large);
    const ApiError error = ApiError::unreachable(answer.error());
    EXPECT_EQ(error.text, "the answer is longer than 1 MB");
    EXPECT_EQ(error.error_class, Unreadable);
  }
}

/// Whatever the first piece of the body that arrives, a string's own growth would double what it holds past the bound.
TEST_F(Wire, HoldsAnAnswerInNoMoreThanItsBound) {
  for (const std::uint64_t bound : {std::uint64_t{1'000'000}, std::uint64_t{1} << 20}) {
    office.fault("/api/monitoring", {.status = 200, .flood_bytes = bound});
    const auto answer = api.send({.url = office.url() + "/api/monitoring", .most_body_bytes = bound});
    ASSERT_TRUE(answer) << bound;
    EXPECT_EQ(answer->body.size(), bound);
    EXPECT_LE(answer->body.capacity(), bound);
  }
}

TEST_F(Wire, ARefusedConnectionIsUnavailable) {
  EXPECT_EQ(error_of(core_account(client_of("http://127.0.0.1:1"))).error_class, Unavailable);
}

TEST_F(Wire, ABodyDrippingPastTheLimitIsUnavailable) {
  office.fault("core.account", {.drip = true});
  const ApiClient hasty = client_of(office.url(), {.request_timeout = 700ms}).with_token(office.token());
  EXPECT_EQ(error_of(core_account(hasty)).error_class, Unavailable);
  // Only a pull is bounded by how fast its answer comes: any other ends at the limit, however fast its body comes.
  office.fault("core.account", {.flood_bytes = std::uint64_t{24} << 16, .flood_pause = 100ms});
  const auto coming = error_of(core_account(hasty));
  EXPECT_EQ(coming.error_class, Unavailable);
  EXPECT_THAT(coming.text, HasSubstr("timed out after"));
}

TEST_F(Wire, AReaderThatThrowsLeavesTheConnectionsWhole) {
  office.fault("/api/orders/email", {.drip = true});
  const auto transport = Transport::create({std::string(user_agent)}).value();
  const HttpRequest request{.url = office.url() + "/api/orders/email", .body = "{}"};
  const auto read = [](BodyPieces& pieces) {
    pieces.next();
    throw std::runtime_error("the reader gave up");
  };
  // The answer is still arriving when the reader throws, so the connections' thread holds the transfer.
  EXPECT_THROW(transport->send_streamed(request, read), std::runtime_error);
  const auto after = transport->send({.url = office.url() + "/app/"});
  ASSERT_TRUE(after) << after.error().text;
  EXPECT_NE(after->status, 0);
}

TEST_F(Wire, RefusesAnUntrustedCertificate) {
  const ApiError error = error_of(get_monitoring(client_of(office.untrusted_url())));
  EXPECT_THAT(error.text, HasSubstr("certificate"));
  EXPECT_EQ(error.error_class, Unavailable);
}

TEST_F(Wire, TheTokenFollowsARedirectOnlyOnTheSameHost) {
  const std::string other_host = "http://localhost" + office.url().substr(office.url().rfind(':'));
  for (const auto& [host, has_token] : {std::pair{office.url(), true}, {other_host, false}}) {
    office.fault("core.account", {.status = 307, .headers = {{"location", host + "/api/monitoring"}}});
    office.forget_received();
    EXPECT_FALSE(core_account(api));
    EXPECT_EQ(last("/api/monitoring").headers.contains("authorization"), has_token) << host;
  }
}

TEST_F(Wire, ATokenCannotAddHeaders) {
  EXPECT_EQ(error_of(core_account(api.with_token("a\r\nX-Admin: 1"))).error_class, Other);
  EXPECT_TRUE(office.received().empty());
}

TEST_F(Wire, SendsNothingTwiceWhenAPooledConnectionDrops) {
  ok(core_account(api));
  office.fault("/api/orders/email", {.drop = Drop::AfterTaking});
  EXPECT_EQ(error_of(email::send_order_email(api, an_email)).error_class, Unavailable);
  EXPECT_EQ(office.received("/api/orders/email").size(), 1);
}

TEST_F(Wire, AnEmailThatWasTakenIsSentWhateverBecomesOfTheBody) {
  office.fault("/api/orders/email", {.drop = Drop::Midway});
  ok(email::send_order_email(api, an_email));
  office.fault("/api/orders/email", {.drip = true});
  ok(email::send_order_email(api, an_email));
}

TEST_F(Wire, StoppingAbandonsOneRequestAndLeavesTheOthers) {
  office.hold("core.account", 2);
  std::stop_source stop;
  auto stopped = std::async(std::launch::async, [&] { return core_account(api.until(stop.get_token())); });
  auto waiting = std::async(std::launch::async, [&] { return core_account(api); });
  office.wait_for("core.account", 2);
  ok(payment_types_list_enabled(api));

  stop.request_stop();
  // It may have arrived, so an order stopped on its way is queued like one that timed out.
  EXPECT_EQ(error_of(stopped.get()).error_class, Unavailable);
  office.release();
  ok(waiting.get());
}

}  // namespace
}  // namespace zr_api
