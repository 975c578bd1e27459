/*
 * Checks how described records are read from JSON and written back, and how the JSON reader
 * beneath them treats odd texts. One `describe` serves two roads: from_tree parses a text to a
 * tree and reads the record from that, while from_json_text reads it straight from the text. The
 * roads agree on values but differ in the order of failures and in the treatment of repeated keys.
 * The Json tests work below the records: read_every_way puts one text through parse_json and, cut
 * small, through parse_json_pieces, and expects the same of both.
 */
#include "zr_base/record.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zr_base/json_stream.h"

namespace zr_base {
namespace {

using namespace describing;

enum class Colour { Red, Blue };
// Names are matched to enumerators by position, so a change in the order of one needs the same
// change in the other.
constexpr auto describe(Tag<Colour>) { return enumeration("red", "blue"); }

enum class Origin { Site, Office, Other };
// A word outside the two names reads as Other instead of failing, as "fax" does below; an unknown
// Colour is refused.
constexpr auto describe(Tag<Origin>) { return enumeration("site", "office").or_other(); }

struct Item {
  std::string name;
  std::int64_t code = 0;
  std::optional<double> price;
  std::uint32_t count = 7;
  std::vector<Colour> colours;
  bool operator==(const Item&) const = default;
};

constexpr auto describe(Tag<Item>) {
  // This order is also that of the elements of an array and of the keys written as text.
  // `["a",1,"+5."]` leaves count at 7 and colours empty, but `["a",1]` is refused: an optional
  // price may be missing from an object, not from an array.
  return record("Item", required("name", &Item::name), required("code", &Item::code),
                optional("price", &Item::price).amount(), defaulted("count", &Item::count),
                defaulted("colours", &Item::colours));
}

struct Row {
  Item item;
  std::map<std::string, double> stock;
  std::optional<Origin> origin;
};

constexpr auto describe(Tag<Row>) {
  // The keys of the item lie in the same object as stock. An empty origin is left out when
  // written, where an empty price becomes null.
  return record("Row", flatten(&Row::item), defaulted("stock", &Row::stock),
                optional("origin", &Row::origin).omit_none());
}

template <class T>
Result<T> from_tree(std::string_view text) {
  return from_json<T>(parse_json(text).value());
}

TEST(Records, ReadFromObjectsAndArrays) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a code read by way of one would
  // end in 2. An amount may be a text with blanks around it, a no-break space among them, and one
  // too large for a double becomes infinite.
  const std::pair<const char*, Item> cases[] = {
      {R"({"name":"a","code":9007199254740993,"unknown":[{}]})", {"a", 9007199254740993}},
      {R"({"name":"a","code":-5,"price":" 12.50\u00a0","count":0})", {"a", -5, 12.5, 0}},
      {R"({"name":"a","code":1,"price":null,"colours":["blue",{"red":null}]})",
       {"a", 1, {}, 7, {Colour::Blue, Colour::Red}}},
      {R"(["a",1,"+5."])", {"a", 1, 5.0}},
      {R"({"name":"a","code":1,"price":" -0.7e3333333333 "})", {"a", 1, -INFINITY}},
  };
  for (const auto& [text, item] : cases) {
    EXPECT_EQ(from_tree<Item>(text), item) << text;
    EXPECT_EQ(from_json_text<Item>(text), item) << text;
  }
}

TEST(Records, AreRefusedWithTheFirstFailure) {
  // A tree is walked in the sorted order of its keys, so with both fields wrong it is `code` that
  // fails before `name`. A missing field is told only after the present ones are read:
  // `{"name":true}` fails on its type, not on the absent code.
  const std::pair<const char*, const char*> cases[] = {
      {"null", "invalid type: unit value, expected struct Item"},
      {R"({"Name":"a"})", "missing field `name`"},
      {R"({"name":5,"code":12.0})", "invalid type: floating point `12.0`, expected i64"},
      {R"({"name":true})", "invalid type: boolean `true`, expected a string"},
      {R"({"code":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"count":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"colours":"a\"b"})", R"(invalid type: string "a\"b", expected a sequence)"},
      {R"({"colours":["Red"]})", "unknown variant `Red`, expected `red` or `blue`"},
      {R"({"colours":[{}]})", "invalid value: map, expected map with a single key"},
      {R"({"colours":[{"red":{}}]})", "invalid type: map, expected unit"},
      {R"({"colours":[5]})", "invalid type: integer `5`, expected string or map"},
      {R"({"price":[]})", "data did not match any variant of untagged enum Wire"},
      {R"({"price":" "})", "cannot parse float from empty string"},
      {R"({"price":"1,5"})", "invalid float literal"},
      {R"(["a",1])", "invalid length 2, expected struct Item with 5 elements"},
      {R"(["a",1,2,3,[],0])", "invalid length 6, expected fewer elements in array"},
  };
  for (const auto& [text, failure] : cases) EXPECT_EQ(from_tree<Item>(text), fail(failure)) << text;
}

TEST(Records, FromTextAreReadInItsOrderAndRefuseRepeats) {
  const auto* repeated = "{\"name\":\"a\",\"code\":1,\n\"code\":2}";
  // In a tree the later of two equal keys has already replaced the earlier one; the text road
  // still sees both and refuses.
  EXPECT_EQ(from_tree<Item>(repeated)->code, 2);
  // The texts are std::string, not const char*, so that the one with a NUL byte keeps its third
  // character.
  const std::pair<std::string, const char*> cases[] = {
      {repeated, "duplicate field `code` at line 2 column 6"},
      {R"({"name":5,"code":1.5})", "invalid type: integer `5`, expected a string at line 1 column 7"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"name":"a")", "EOF while parsing an object at line 1 column 11"},
      {R"({"name" 1})", "expected `:` at line 1 column 10"},
      {"{} {", "trailing characters at line 1 column 4"},
      {std::string("{}\0", 3), "trailing characters at line 1 column 3"},
      {std::string(100000, '['), "recursion limit exceeded at line 1 column 129"},
      // A word that begins as null, true or false and is none of them.
      {R"({"price":nul})", "expected ident at line 1 column 13"},
      {R"({"price":nulx})", "expected ident at line 1 column 13"},
      {R"({"price":f})", "expected ident at line 1 column 11"},
      {R"({"price":nul)", "EOF while parsing a value at line 1 column 12"},
      {R"({"price":x})", "expected value at line 1 column 10"},
  };
  for (const auto& [text, failure] : cases) {
    const auto read = from_json_text<Item>(text);
    // A text that is wrongly accepted compares as "", which matches none of the failures listed.
    EXPECT_EQ(read ? "" : read.error(), failure);
  }
}

TEST(Records, ShareTheirObjectWithAFlattenedOne) {
  // `{"red":{}}` is taken here, although the same colour is refused in an Item read by itself.
  const auto row = from_tree<Row>(R"({"name":"a","code":1,"stock":{"x":2},"origin":"fax","colours":[{"red":{}}]})");
  ASSERT_TRUE(row) << row.error();
  EXPECT_EQ(row->item, (Item{"a", 1, {}, 7, {Colour::Red}}));
  EXPECT_EQ(row->stock.at("x"), 2);
  EXPECT_EQ(row->origin, Origin::Other);
  // An Item by itself may come as an array; a record with a flattened one may not.
  EXPECT_EQ(from_tree<Row>("[]").error(), "invalid type: sequence, expected struct Row");
}

TEST(Records, AreWrittenInDeclaredOrderAsTextAndSortedAsATree) {
  const Row row{{"ç\"\n\x01/", 1, NAN, 2, {Colour::Blue}}, {{"x", 3}}};
  // The flattened fields come first, as declared. NaN has no form in JSON and becomes null, and
  // the whole number 3 in a double keeps its ".0".
  EXPECT_EQ(to_json_text(row),
            R"({"name":"ç\"\n\u0001/","code":1,"price":null,"count":2,"colours":["blue"],"stock":{"x":3.0}})");
  EXPECT_EQ(json_text(to_json(row)),
            R"({"code":1,"colours":["blue"],"count":2,"name":"ç\"\n\u0001/","price":null,"stock":{"x":3.0}})");
}

struct NothingTaken : JsonTaker {
  // With no path taken, the reader returns the complete tree, which can then be compared with that
  // of parse_json.
  bool takes(std::span<const std::string>) override { return false; }
  Result<> take(std::span<Json* const>, Json) override { return {}; }
};

/// Whole, and in pieces of each size up to `longest`.
template <class Check>
void read_every_way(std::string_view text, Check check, std::size_t longest = 5) {
  check(parse_json(text), "whole");
  for (std::size_t size = 1; size <= longest; ++size) {
    std::string_view rest = text;
    const auto next_piece = [&] {
      // Once the rest is used up this gives an empty piece, which ends the text.
      std::string piece(rest.substr(0, size));
      rest.remove_prefix(piece.size());
      return piece;
    };
    NothingTaken taker;
    // Only the text of the fault is kept, so that `check` gets the same Result type from both
    // readers.
    check(parse_json_pieces(next_piece, taker, {1 << 20, 1 << 20}).map_error(&JsonFault::text),
          fmt::format("in pieces of {}", size));
  }
}

TEST(Json, ReadsALoneSurrogateEscapeAsTheReplacementCharacter) {
  // What JavaScript writes for a text cut in the middle of an emoji.
  const std::pair<const char*, const char*> cases[] = {
      {R"(["Caneca \ud83d"])", "Caneca \uFFFD"},
      {R"(["\uDE00x"])", "\uFFFDx"},
      {R"(["\ud83d\ude00"])", "\U0001F600"},
      {R"(["\ud83d\ud83d\ude00\ud83d"])", "\uFFFD\U0001F600\uFFFD"},
      {R"(["\ud83d\u0041\ud83d\n"])", "\uFFFDA\uFFFD\n"},
      {R"(["\\ud83d"])", "\\ud83d"},
  };
  // Read piece by piece too, as an answer arrives, where an escape may be cut anywhere.
  for (const auto& [text, read] : cases)
    read_every_way(text, [&](const Result<Json>& value, const std::string& how) {
      // Leaves only this lambda, so the remaining piece sizes are still tried.
      ASSERT_TRUE(value) << text << " " << how << ": " << value.error();
      EXPECT_EQ(value->at(0).get<std::string>(), read) << text << " " << how;
    });
  EXPECT_EQ(from_json_text<Item>(R"({"name":"\udc00","code":1})")->name, "\uFFFD");
  // A failure is told at the same place as for any other escape.
  for (std::string text : {R"({"name":"\ud800",)", R"(["\ud83d)", R"(["\ud83d\)", R"(["\ud83d\u)"}) {
    const auto failure = from_json_text<Item>(text).error();
    // The replacement is as long as the surrogate escape, six characters, so the two failures must
    // agree in their column too. The first failure is taken before the text is changed.
    EXPECT_EQ(failure, from_json_text<Item>(text.replace(text.find("\\ud8"), 6, "\\u0041")).error()) << failure;
  }
}

TEST(Json, RefusesRawControlCharactersAndKeysThatTheMendOfSurrogatesMakesOne) {
  using namespace std::string_literals;
  // Setting bit 0x20 to fold the case of a digit would turn 0x10 into 0x30, the digit 0, so a
  // check of digits made that way would let these bytes through.
  const std::string refused[] = {
      // Bytes 0x10 to 0x19 are no hexadecimal digits, in an escape of a surrogate or any other.
      "[\"\\ud8\x10\x10\"]"s, "[\"\\u00\x19\x19\"]"s, "[\"\\ud83d\\ude\x10\x10\"]"s, "[\"a\x01\"]"s, "[\"\x1f\"]"s,
      "{\"\x10\":1}"s,
      // Two surrogates without partners both read as U+FFFD: the keys would be one, and a value lost.
      R"({"k\ud83d":1,"k\ud83e":2})", R"([{"a":{"\udc00":1,"\udc01":2}}])", R"({"k\ud83d":1,"k\uFFFD":2})"};
  for (const auto& text : refused)
    read_every_way(text, [&](const Result<Json>& read, const std::string& how) {
      // The message is built only when the expectation fails, that is when `read` does hold a
      // value to dump.
      EXPECT_FALSE(read) << text << " " << how << ": " << read->dump();
    });
  // Mended keys are fine while they stay distinct, and a key repeated in plain sight still takes
  // its last value.
  const std::pair<std::string, Json> taken[] = {
      {R"({"k\ud83d":1,"j\ud83d":2})", Json{{"k\uFFFD", 1}, {"j\uFFFD", 2}}},
      {R"({"k":1,"k":2})", Json{{"k", 2}}},
      {"[\"\\u0041\\uD83D\\uDE00\"]", Json{"A\U0001F600"}},
  };
  for (const auto& [text, value] : taken)
    read_every_way(text, [&](const Result<Json>& read, const std::string& how) {
      ASSERT_TRUE(read) << text << " " << how << ": " << read.error();
      EXPECT_EQ(*read, value) << text << " " << how;
    });
}

TEST(Json, WritesFloatsInTheirShortestForm) {
  // The exponent begins below 0.00001 and at 1e16; between them the number is written out. The
  // first pair fixes the type of the list, so 1230 is a double as well.
  for (auto [number, text] : {std::pair{0.0, "0.0"},
                              {-0.0, "-0.0"},
                              {1230, "1230.0"},
                              {123456.789, "123456.789"},
                              {0.1, "0.1"},
                              {-0.00001, "-0.00001"},
                              {1e-6, "1e-6"},
                              {1.5e-7, "1.5e-7"},
                              {1e15, "1000000000000000.0"},
                              {1e16, "1e16"}})
    EXPECT_EQ(float_text(number), text);
}

}  // namespace
}  // namespace zr_base
