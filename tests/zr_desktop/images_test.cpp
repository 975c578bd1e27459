#include "zr_desktop/images.h"

#include <gmock/gmock.h>

#include "support/backoffice.h"
#include "support/files.h"
#include "support/stage.h"

namespace zr_desktop {
namespace {

using zr_test::Stage;

// The order of the members matters: api needs the running office, images needs the folder, and
// driver comes last because it plays the script.
struct PictureCache : testing::Test {
  /// As a screen would, and waits for every load that follows.
  void ask_for(const std::vector<ImageKey>& keys) {
    wanted = keys;
    driver.press("Ask");
  }

  // Wraps the loads that update returns in the same way, so the chain goes on until no load is
  // left.
  Stage::Task followed(zr_gui::Task<ImageLoaded> loads) {
    return std::move(loads).map<zr_gui::Action>([this](ImageLoaded loaded) {
      return [this, loaded] { script.next_task = followed(images.update(loaded, api)); };
    });
  }

  // Counts requests, including those that failed or were cut off.
  std::size_t downloads() const { return office.received(pictures).size(); }

  static constexpr const char* pictures = "/api/products/";
  zr_test::BackOffice office;
  const zr_api::ApiClient api = *zr_api::ApiClient::create(*zr_api::Url::parse(office.url()));
  const zr_test::TempDir folder;
  const ImageKey mug{zr_test::seeded::mug_at_10, "9c1e", ImageSize::Small};
  Images images{folder / "images"};
  std::vector<ImageKey> wanted;
  Stage::Script script{[this](const Stage::Send& send) {
    return zr_gui::button(zr_gui::text("Ask")).on_press(send([this] {
      script.next_task = followed(images.request(wanted, api));
    }));
  }};
  zr_gui::testing::Driver driver{zr_test::small_window, Stage::playing(script)};
};

TEST_F(PictureCache, APictureIsDownloadedOnceAndThenComesFromMemoryOrDisk) {
  ask_for({mug, mug});
  ask_for({mug});
  ASSERT_TRUE(images.handle(mug));
  EXPECT_EQ(zr_test::read_file(folder / "images/123-9c1e-96.img"), images.handle(mug)->bytes());

  // A new Images has an empty memory but the same folder, so the picture must come from disk and
  // the count stays at 1.
  images = Images(folder / "images");
  ask_for({mug});
  EXPECT_TRUE(images.handle(mug));
  EXPECT_EQ(downloads(), 1u);
  // A hash with path parts gets no cache file, as it could lead out of the folder.
  EXPECT_FALSE(images.cache_file({1, "../../x", ImageSize::Small}));
}

TEST_F(PictureCache, OnlyA404IsNotTriedAgainAndHalfAPictureIsNeverKept) {
  office.fault(pictures, {.drop = zr_test::Drop::Midway});
  ask_for({mug});
  EXPECT_FALSE(exists(*images.cache_file(mug)));
  office.fail(pictures, 404);
  ask_for({mug});
  ask_for({mug});
  EXPECT_FALSE(images.handle(mug));
  // The broken download was tried again and met the 404; the third request sent nothing, which
  // makes two.
  EXPECT_EQ(downloads(), 2u);
}

/// The header of a 24-bit BMP of that size: what a picture declares of itself before it is decoded. The stand-in
/// sends a body as UTF-8 text, so each byte of the sides must be below 0x80.
std::string bitmap_header(std::uint16_t width, std::uint16_t height) {
  // The lengths are given because the text contains zero bytes. The parts add up to 18 + 8 + 4 +
  // 24 = 54 bytes, the 0x36 written in the header.
  std::string header("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18);
  for (const std::uint16_t side : {width, height}) header += {char(side & 0xff), char(side >> 8), '\0', '\0'};
  return header + std::string("\1\0\x18\0", 4) + std::string(24, '\0');
}

TEST_F(PictureCache, APictureLargerThanAnyScreenDrawsIsRefusedBeforeItIsDecoded) {
  // Shows that the header itself can be read, so a refusal below is due to the size. 16191 is
  // 0x3F3F, both bytes below 0x80.
  ASSERT_TRUE(zr_gui::Picture::from_bytes(bitmap_header(16191, 16191))) << "the header does not read";
  for (const auto& [width, height, shown] : {std::tuple{16191, 16191, false}, {4096, 4097, false}, {1024, 768, true}}) {
    office.fault(pictures, {.status = 200, .body = bitmap_header(width, height)});
    const ImageKey key{mug.code, fmt::format("{}x{}", width, height), mug.size};
    ask_for({key});
    ask_for({key});
    EXPECT_EQ(images.handle(key) != nullptr, shown) << width << "x" << height;
    EXPECT_EQ(exists(*images.cache_file(key)), shown) << width << "x" << height;
  }
  // Three sizes were asked for twice each, so a refused picture is not downloaded again either.
  EXPECT_EQ(downloads(), 3u);
}

TEST_F(PictureCache, APictureTooLargeToDrawIsStillSavedAsItCame) {
  office.fault(pictures, {.status = 200, .body = bitmap_header(16191, 16191)});
  const ImageKey key{mug.code, "original", ImageSize::Full};
  // PictureUse::Saved skips the size limit, since the bytes are written out and not drawn.
  const auto saved = load_image(key, images.cache_file(key), api, PictureUse::Saved).picture;
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->bytes(), bitmap_header(16191, 16191));
  EXPECT_EQ(downloads(), 1u);
}

TEST_F(PictureCache, AFullCacheLetsGoOfWhatWasWantedLongestAgo) {
  ask_for({mug});
  const zr_gui::Picture picture = *images.handle(mug);
  const auto other = [&](std::int64_t code) { return ImageKey{code, "other", mug.size}; };
  // With the mug this makes 1200 pictures, put in through update without any download.
  for (std::int64_t code = 1; code < 1200; ++code) std::ignore = images.update({other(code), picture}, api);

  // Asking again makes the mug the latest wanted, so the next picture pushes out code 1 instead.
  ask_for({mug});
  std::ignore = images.update({other(1200), picture}, api);
  EXPECT_TRUE(images.handle(mug));
  EXPECT_FALSE(images.handle(other(1)));
}

TEST_F(PictureCache, SixLoadAtOnceAndTheLatestAskedForGoesNext) {
  office.hold(pictures, zr_test::always);
  // The held answers would otherwise keep ask_for waiting forever.
  driver.auto_settle = false;
  std::vector<ImageKey> earlier;
  for (const char* hash : {"a", "b", "c", "d", "e", "f", "g"}) earlier.push_back({mug.code, hash, mug.size});
  ask_for(earlier);
  ask_for({mug});
  office.wait_for(pictures, 6);
  // Six of the seven are loading and "g" waits. The freed place goes to the mug, which was asked
  // for after it, so the seventh request carries the mug's hash.
  office.release_oldest(pictures);
  driver.wait_until([&] { return downloads() > 6; });
  EXPECT_THAT(office.received(pictures).at(6).url, testing::HasSubstr(mug.hash));
  office.heal();
}

}  // namespace
}  // namespace zr_desktop
