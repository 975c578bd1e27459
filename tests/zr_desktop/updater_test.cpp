/*
 * Takes a release from its publication to a started installer against a test back office, and
 * shows at which step an altered one is refused. check reads the release on offer and verifies it
 * with the key that publish returned, download fetches the installer and writes it once its
 * signature holds, and run_installer starts the file.
 */
#include "zr_desktop/updater.h"

#include <gmock/gmock.h>

#include "support/backoffice.h"
#include "support/fake_desktop.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/scoped_environment.h"

namespace zr_desktop::updater {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// office is declared before api because members are built in that order and api's initialiser asks
// the office for its address.
struct Updater : testing::Test {
  zr_test::BackOffice office;
  const zr_api::ApiClient api = *zr_api::ApiClient::create(*zr_api::Url::parse(office.url()));
  const zr_test::ScopedTempFolder temp;
  zr_test::LogCapture log{zr_base::log::Level::Warn};
};

TEST_F(Updater, ASignedReleaseIsOfferedWrittenAndStartedSilently) {
  const auto key = office.publish({"1.2.3", "the installer"});
  const auto installer = download(api, check(api, key).value(), key).value();
  EXPECT_EQ(installer, temp / "corvanta-derara-update/VererivuVuvida_1.2.3_x64-setup.exe");
  EXPECT_EQ(zr_test::read_file(installer), "the installer");

  const zr_test::FakeDesktop desktop;
  ASSERT_TRUE(run_installer(installer));
  EXPECT_EQ(desktop.started.at(0).program, installer);
  EXPECT_THAT(desktop.started.at(0).arguments, ElementsAre("/S", "/R"));
}

TEST_F(Updater, OffersNothingThatTheKeyHasNotSigned) {
  EXPECT_FALSE(check(api, ""));
  EXPECT_THAT(log.take(), IsEmpty());

  const auto key = office.publish({.version = "1.2.3", .sign_manifest = false});
  EXPECT_FALSE(check(api, key));
  EXPECT_THAT(log.take(), ElementsAre("an update's version is not signed"));

  office.publish({"1.2.3"});
  // This key is as long as the true one and differs from it in one character; the others in the
  // list are too short, too long or begin with letters that are no digits.
  const auto other_key = (key[0] == '0' ? '1' : '0') + key.substr(1);
  for (const auto& wrong : {std::string(), other_key, key.substr(2), key + "0", "zz" + key.substr(2)})
    EXPECT_FALSE(check(api, wrong)) << wrong;

  // Signed, but not a version: its installer's name would hold the line feed.
  std::ignore = log.take();
  office.publish({"9.9.9\n"});
  EXPECT_FALSE(check(api, key));
  EXPECT_THAT(log.take(), ElementsAre("an update's version is not signed"));
}

TEST_F(Updater, EachOfTheReleasesFieldsIsChecked) {
  const auto key = office.publish({"2.0.0", "another one!!"});
  const auto other = check(api, key).value();
  office.publish({"1.2.3", "the installer"});
  const auto genuine = check(api, key).value();
  // The untouched release must pass first; otherwise a refusal below could come from something
  // other than the one change made.
  ASSERT_TRUE(verify_download("the installer", genuine, key));

  const std::function<void(Release&)> forgeries[] = {
      [](Release& release) { ++release.size; },
      [](Release& release) { release.file = "../" + release.file; },
      [&](Release& release) { release.signature = other.signature; },
      [&](Release& release) { release.version = other.version, release.file = other.file; },
      // Another release's true manifest, over an older installer that is itself truly signed.
      [&](Release& release) { release = other, release.signature = genuine.signature; },
  };
  for (const auto& forge : forgeries) {
    // Each forgery starts from a fresh copy, so that changes do not add up. The difference of the
    // two addresses prints the forgery's place in the list.
    auto forged = genuine;
    forge(forged);
    EXPECT_FALSE(verify_download("the installer", forged, key)) << &forge - forgeries;
  }
}

TEST_F(Updater, AFlippedBitOrABrokenDownloadWritesNothing) {
  const auto key = office.publish({.version = "1.2.3", .corrupt = true});
  const auto release = check(api, key).value();
  // check passed above because the release's own data is truly signed; the damage is in the
  // installer's bytes and shows once they are downloaded.
  EXPECT_EQ(download(api, release, key).error(), UpdateFailure::Untrusted);
  office.fault("/api/desktop/download", {.drop = zr_test::Drop::Midway});
  EXPECT_EQ(download(api, release, key).error(), UpdateFailure::Failed);
  EXPECT_THAT(log.take(), ElementsAre("an update failed its signature", "the update did not download"));
  EXPECT_TRUE(is_empty(temp.path()));
}

/// White space around a version is no part of it when versions are compared; only a release's manifest, whose version
/// is also in its installer's name, must hold the version exactly (above).
TEST(Versions, AreComparedAsThreeNumbers) {
  // The parts are compared as numbers: 0.135.10 is newer than 0.135.9, though as text it would
  // sort before it.
  for (const char* newer : {"0.135.10", "0.136.0", "1.0.0", " 0.136.0 ", "9.9.9\n"})
    EXPECT_TRUE(is_newer(newer, "0.135.9")) << newer;
  // 99 is less than 135, so 0.99.99 is older. The part of twenty digits is 2 to the power of 64,
  // one more than 64 bits can hold, and is refused rather than wrapped.
  for (const char* other : {"0.135.9", "0.99.99", "1.0", "1.0.0.0", "1.0.0-beta", "v1.0.0", "1..0", "-1.0.0",
                            "18446744073709551616.0.0", "0. 136.0", " ", "+1.0.0"})
    EXPECT_FALSE(is_newer(other, "0.135.9")) << other;
  EXPECT_EQ(parse_version("\t0.136.0 "), (Version{0, 136, 0}));
}

}  // namespace
}  // namespace zr_desktop::updater
