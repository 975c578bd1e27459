/*
 * Checks how calls to the server are addressed and how its answers are taken apart, without any
 * connection. Texts go through a URL, through `superjson::decode` or through `split_answers`, and
 * the outcome is compared as text. Results and errors share one expected column in the tables, so
 * a case that fails where it should succeed shows its reason.
 */
#include "connected.h"
#include "zr_api/superjson.h"

namespace zr_api {
namespace {

using testing::ElementsAre;

zr_base::Json json(std::string_view text) { return zr_base::parse_json(text).value(); }

TEST(Url, KeepsEverySegmentBelowTheBase) {
  const auto joined = [](const char* base, const char* segment) {
    return Url::parse(base).value().with_segments({"api", segment}).with_query("v", "a+b ç").text();
  };
  EXPECT_EQ(joined("https://h", "a,b"), "https://h/api/a,b?v=a%2Bb+%C3%A7");
  // The base keeps its path and its own query, and `v` follows `k=1`. The slash, question mark,
  // hash and percent sign in a segment are escaped, so `../x?y#%` stays one segment and cannot
  // climb.
  EXPECT_EQ(joined("https://h:8/app/?k=1", "../x?y#%"), "https://h:8/app/api/..%2Fx%3Fy%23%25?k=1&v=a%2Bb+%C3%A7");
  // A segment that is only `..` adds nothing and takes nothing away: `/app/api` remains.
  EXPECT_EQ(joined("https://h/app", ".."), "https://h/app/api?v=a%2Bb+%C3%A7");
  EXPECT_EQ(error_of(ApiClient::create(Url::parse("mailto:a@b").value())).text,
            "mailto:a@b cannot be the server's address");
}

TEST(Superjson, AppliesTheAnnotationsItKnows) {
  // NaN becomes null, as JSON has no such number, and a date stays text. 9223372036854775808 is
  // one past the largest signed 64-bit integer, so it stays text while -5 becomes a number. The
  // escaped dot in `a\.b` belongs to the key. Paths that lead nowhere, such as index 1 of `[1]`,
  // are passed over, but an annotation of the wrong shape fails the whole.
  for (auto [value, annotations, decoded] : {
           std::tuple{R"({"a":"NaN","b":"2024"})", R"({"a":["number"],"b":["Date"]})", R"({"a":null,"b":"2024"})"},
           {R"({"items":[{"x":"9007199254740993"}]})", R"({"items.0.x":["bigint"]})",
            R"({"items":[{"x":9007199254740993}]})"},
           {R"(["9223372036854775808","-5"])", R"(["set",{"0":["bigint"],"+1":["bigint"]}])",
            R"(["9223372036854775808",-5])"},
           {R"({"a.b":1})", R"({"a\\.b":["undefined"]})", R"({"a.b":null})"},
           {"[1]", R"({"1":["undefined"],"0.x":["undefined"],"y":["undefined"]})", "[1]"},
           {"{}", R"({"x.y":"text"})", "`meta.values` is malformed at `x.y`"},
           {"{}", "[]", "`meta.values` is malformed at ``"},
       }) {
    const auto result =
        superjson::decode(json(fmt::format(R"({{"json":{},"meta":{{"values":{}}}}})", value, annotations)));
    EXPECT_EQ(result ? zr_base::json_text(*result) : result.error(), decoded) << annotations;
  }
}

std::vector<std::string> outcomes(std::string_view body, const std::vector<std::string>& procedures) {
  std::vector<std::string> texts;
  for (const auto& answer : split_answers(json(body), procedures))
    texts.push_back(answer ? zr_base::json_text(*answer) : answer.error().text);
  return texts;
}

TEST(Batch, ReadsEachEntryOnItsOwn) {
  // A result wins over an error beside it. The path inside an error replaces the name of the call,
  // here `q` for `p`. Codes match by exact spelling, so `unauthorized` lands in Other.
  for (auto [entry, outcome] : {
           std::pair{R"({"result":{"data":{"json":[5],"meta":7}},"error":1})", "[5]"},
           {R"({"error":{"json":{"message":"m","data":{"code":"PARSE_ERROR","path":"q"}}}})", "q: BadRequest (m)"},
           {R"({"error":{"json":{"message":"m","data":{"code":"unauthorized"}}}})", R"(p: Other("unauthorized") (m))"},
           {R"({"error":{"json":{"message":"m"}}})", R"(p: Other("") (m))"},
           {R"({"error":{"message":"m"}})", "the answer is not tRPC's: p: an error tRPC did not shape"},
           {R"({"result":{"data":5}})", "the answer is not tRPC's: p: the answer has no `json` field"},
           {R"({"result":"x"})", "the answer is not tRPC's: p: neither result nor error"},
           {"null", "the answer is not tRPC's: p: not an object"},
       })
    EXPECT_THAT(outcomes(fmt::format("[{}]", entry), {"p"}), ElementsAre(outcome));
}

TEST(Batch, AnAnswerForTheWholeGoesToEveryCall) {
  EXPECT_THAT(outcomes(R"({"error":{"json":{"message":"m","data":{"code":"NOT_FOUND"}}}})", {"a", "b"}),
              ElementsAre("a: NotFound (m)", "b: NotFound (m)"));
  // The array holds one answer for two calls, so none can be matched to its call and both get the
  // same error.
  const auto miscounted = "the answer is not tRPC's: 1 answers for 2 calls";
  EXPECT_THAT(outcomes("[{}]", {"a", "b"}), ElementsAre(miscounted, miscounted));
}

}  // namespace
}  // namespace zr_api
