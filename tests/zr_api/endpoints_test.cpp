/*
 * Tests the calls that go to plain HTTP addresses: signing in, password resets, invitations,
 * pictures, documents, e-mail, releases and monitoring. Tests of `Endpoints` use the fixture's
 * signed-in client, then check the answer and often the request that the office received. A fault
 * is set on a path just before the call that is to meet it. The plain tests read links, file names
 * and settings from text, without an office.
 */
#include "connected.h"
#include "zr_api/auth.h"
#include "zr_api/email.h"
#include "zr_api/releases.h"

namespace zr_api {
namespace {

using auth::InviteError;
using auth::ResetError;
using auth::SignInError;
using testing::StartsWith;
using zr_core::Language;
using zr_test::Drop;
using zr_test::Fault;
namespace seeded = zr_test::seeded;

using Endpoints = Connected;

// An order that was never saved, given whole as the source of an export or an e-mail. Its sums
// agree: 3 at 10 make the 30 of the line, the subtotal and the total.
OrderDocument a_document() {
  return {.kind = OrderKind::Sale,
          .created_at = "2024-05-10T12:00:00.000Z",
          .status = "draft",
          .customer = {.company_name = "José"},
          .items = {{123, "Caneca", {}, 3, 10, 0, 30}},
          .subtotal = 30,
          .total = 30};
}

TEST_F(Endpoints, SignsInWithTheTrimmedAddress) {
  const auto session = auth::sign_in(api, " rep@example.com\t", office.password()).value();
  EXPECT_EQ(session.user.role, Role::SalesRep);
  // The client does hold a token, so this shows that signing in leaves it out.
  EXPECT_FALSE(last().headers.contains("authorization"));
  // Only the address is trimmed: a blank after the password makes it a wrong one.
  EXPECT_EQ(error_of(auth::sign_in(api, seeded::rep, office.password() + " ")), SignInError::InvalidCredentials);
  EXPECT_EQ(error_of(auth::sign_in(api, seeded::office_account, office.password())), SignInError::OfficeAccount);

  // An answer that lacks the user or breaks off midway counts as the server's failure, while a
  // connection dropped before the request is taken counts as being offline. The last flood is
  // small in bytes but not once read: 8 MiB of "0," is about four million numbers.
  for (const auto& [fault, error] :
       {std::pair<Fault, SignInError>{{.status = 429}, SignInError::Unknown},
        {{.status = 503}, SignInError::Server},
        {{.status = 200, .body = R"({"token":"t"})"}, SignInError::Server},
        {{.drop = Drop::Midway}, SignInError::Server},
        {{.drop = Drop::BeforeTaking}, SignInError::Offline},
        // Longer than any answer, or taking more memory to read than one may.
        {{.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true}, SignInError::Unreadable},
        {{.flood_bytes = 8 << 20, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"},
         SignInError::Unreadable}}) {
    office.fault("/api/auth/login", fault);
    EXPECT_EQ(error_of(auth::sign_in(api, seeded::rep, office.password())), error) << fault.status;
  }
}

TEST_F(Endpoints, APasswordResetTellsHowLongToWait) {
  EXPECT_TRUE(auth::request_password_reset(api, seeded::rep, Language::PtBr));
  EXPECT_EQ(error_of(auth::request_password_reset(api, "nobody", Language::En)).kind, ResetError::Kind::InvalidEmail);
  // Seconds are rounded up to whole minutes, with 1 as the least: 61 and 120 both give 2, and 0
  // gives 1. A negative number, one past 32 bits (4294967296 is 2 to the 32nd) and a date give 1
  // as well.
  for (auto [retry_after, minutes] : {std::pair{"61", 2u},
                                      {"120", 2u},
                                      {"0", 1u},
                                      {"-90", 1u},
                                      {"4294967296", 1u},
                                      {"Fri, 10 May 2024 12:00:00 GMT", 1u}}) {
    office.fault("/api/auth/password-resets", {.status = 429, .headers = {{"Retry-After", retry_after}}});
    EXPECT_EQ(error_of(auth::request_password_reset(api, seeded::rep, Language::Es)),
              (ResetError{ResetError::Kind::TooManyAttempts, minutes}))
        << retry_after;
  }
}

TEST_F(Endpoints, AnInvitationIsAcceptedOnce) {
  const std::string token = office.invite();
  EXPECT_EQ(auth::get_invitation(api, token).value().name, "Cecília Tavares");
  // A refused password does not use the invitation up: the same token is accepted by the next
  // call, and only then counts as used.
  EXPECT_EQ(error_of(auth::accept_invitation(api, token, "abc")), InviteError::InvalidPassword);
  EXPECT_EQ(auth::accept_invitation(api, token, "a long password").value().user.email, "convidada@example.com");
  EXPECT_EQ(error_of(auth::get_invitation(api, token)), InviteError::Used);

  // Neither the status 410 nor the code in the body is taken over as the reason; the result is the
  // general `Server`.
  office.fault("/api/auth/invitations", {.status = 410, .body = R"({"code":"offline"})"});
  EXPECT_EQ(error_of(auth::get_invitation(api, token)), InviteError::Server);
}

TEST(InvitationLink, GivesOnlyAWellFormedToken) {
  const std::string token(20, 'a');
  // A token may stand alone between blanks or follow "/invite/", where a "?" or "/" ends it. In
  // the second link the first "/invite/" is followed by "x", which is passed over.
  for (const auto& link :
       {" " + token + "\n", "https://h/invite/x/invite/" + token + "?a=/b", "/invite/" + token + "/#x"})
    EXPECT_EQ(auth::invite_token_from_link(link), token) << link;
  // 19 characters are too few and 101 too many, a full stop does not belong in a token, and a link
  // needs "/invite/" before it.
  for (const auto& link : {token.substr(1), std::string(101, 'a'), token + ".", "https://h/" + token})
    EXPECT_EQ(auth::invite_token_from_link(link), std::nullopt) << link;
}

TEST_F(Endpoints, PicturesAreAskedForWithoutTheToken) {
  EXPECT_FALSE(ok(files::product_image(api, 123, "h", ImageSize::Medium)).empty());
  // `Medium` asks for a width of 384, while `Full`, below, sends no "w" at all.
  EXPECT_EQ(last().url, "/app/api/products/123/image?v=h&w=384");
  EXPECT_EQ(error_of(files::product_image(api, seeded::product_without_picture, "h", ImageSize::Full)).status, 404);
  EXPECT_EQ(last().url, "/app/api/products/2007/image?v=h");
  const std::string id = office.announce({.title = "Novidade", .picture = true});
  EXPECT_FALSE(ok(files::announcement_image(api, id, "h", true)).empty());
  EXPECT_EQ(last().url, "/app/api/announcements/" + id + "/image?v=h&variant=wide");
  // Looks at all calls of this test, the one answered with 404 included.
  for (const auto& call : office.received()) EXPECT_FALSE(call.headers.contains("authorization")) << call.url;
}

TEST_F(Endpoints, DownloadsDocuments) {
  using enum ExportFormat;
  // `ok` takes its argument by value and so unwraps a copy, which leaves `answer` whole for the
  // check of its file name. The first bytes tell the format: "PK" starts a zip archive, which an
  // XLSX file is.
  const auto expect_file = [&](const Answer<DownloadedFile>& answer, const char* start, const char* url) {
    EXPECT_THAT(ok(answer).bytes, StartsWith(start)) << url;
    EXPECT_TRUE(answer->file_name) << url;
    EXPECT_EQ(last().url, url);
  };
  expect_file(files::export_order(api, seeded::invoiced_order, Pdf, Language::PtBr), "%PDF",
              "/app/api/orders/order-invoiced/export?format=pdf&lang=pt-BR");
  expect_file(files::export_imported(api, 9007, Xlsx, Language::En), "PK",
              "/app/api/orders/imported/9007/export?format=xlsx&lang=en");
  expect_file(files::export_draft(api, a_document(), Pdf, Language::Es), "%PDF",
              "/app/api/orders/export?format=pdf&lang=es");
  expect_file(files::export_report(api, {.today = today}, Xlsx, Language::En), "PK",
              "/app/api/reports/export?format=xlsx&lang=en");
  // Without photos the parameter is left out rather than sent as 0.
  expect_file(files::order_sheet(api, Branch::Wmb, false), "PK", "/app/api/order-sheets/WMB");
  expect_file(files::order_sheet(api, Branch::Twb, true), "PK", "/app/api/order-sheets/TWB?photos=1");
  EXPECT_EQ(error_of(files::export_imported(api, seeded::imported_order_without_items, Pdf, Language::En)).status, 409);
}

TEST(AttachmentName, IsOnlyAQuotedAsciiOne) {
  EXPECT_EQ(files::attachment_filename(R"(attachment; filename="Pedido 1.pdf"; x="y")"), "Pedido 1.pdf");
  // Refused in turn: a name without quotes, an empty one, one whose quote is never closed, and one
  // with a letter outside ASCII.
  for (const char* header : {"filename=a.pdf", R"(filename="")", R"(filename="a.pdf)", R"(filename="ç.pdf")"})
    EXPECT_EQ(files::attachment_filename(header), std::nullopt) << header;
}

TEST_F(Endpoints, EmailsEachKindOfOrder) {
  email::EmailRequest request{a_document(), {"a@example.com"}, "Pedido", "Olá\n", {ExportFormat::Pdf}, Language::PtBr};
  ok(email::send_order_email(api, request));
  // The type of the source decides the kind that is sent: a whole document, an order's id as text,
  // or an imported order's number, which goes out as "nunota".
  request.source = seeded::invoiced_order;
  ok(email::send_order_email(api, request));
  request.source = seeded::imported_order;
  ok(email::send_order_email(api, request));
  EXPECT_EQ(
      last().body,
      R"({"source":{"kind":"imported","nunota":9007},"to":["a@example.com"],"subject":"Pedido","message":"Olá\n","attachments":["pdf"],"language":"pt-br"})");
}

TEST_F(Endpoints, Releases) {
  // Before anything is published the call succeeds without a value, so a caller must check for one
  // even when there is no error.
  EXPECT_FALSE(ok(releases::latest(api)));
  office.publish({.version = "1.2.3", .installer = "the bytes"});
  EXPECT_EQ(ok(releases::download(api, ok(releases::latest(api)).value().file)), "the bytes");
  // A status of 200 is not enough: what cannot be read as a release is a `Decode` error.
  office.fail("/api/desktop/update", 200);
  EXPECT_EQ(error_of(releases::latest(api)).kind, ApiError::Kind::Decode);
  for (const auto& call : office.received()) EXPECT_FALSE(call.headers.contains("authorization")) << call.url;
}

TEST_F(Endpoints, AnErrorAnswerDoesNotSwitchMonitoringOff) {
  office.set_monitoring(true);
  EXPECT_EQ(ok(get_monitoring(api)).dsn, office.sentry_dsn());
  // The body has no "enabled", so read as settings it could pass for monitoring switched off. The
  // status has to come back as an error instead.
  office.fault("/api/monitoring", {.status = 500, .body = R"({"error":"down"})"});
  EXPECT_EQ(error_of(get_monitoring(api)).status, 500);
}

TEST(MonitoringAnswer, NeedsAnHttpAddressAndKeepsTheRateInRange) {
  const auto read = [](const char* text) { return read_monitoring_config(zr_base::parse_json(text).value()); };
  // An environment that is not text falls back to "production", and a rate of 2 is brought down to
  // 1.
  const auto config = read(R"({"enabled":true,"dsn":"https://k@h/1","environment":5,"tracesSampleRate":2})");
  EXPECT_TRUE(config.enabled);
  EXPECT_EQ(config.environment, "production");
  EXPECT_EQ(config.traces_sample_rate, 1);
  // Off in turn: no object at all, "enabled" as the number 1 instead of true, and an address that
  // is not an HTTP one.
  for (const char* off : {"[]", R"({"enabled":1,"dsn":"https://h"})", R"({"enabled":true,"dsn":"ftp://h"})"})
    EXPECT_FALSE(read(off).enabled) << off;
}

}  // namespace
}  // namespace zr_api
