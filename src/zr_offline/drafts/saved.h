#pragma once

#include "zr_api/types/drafts.h"
#include "zr_offline/user_store.h"
#include "zr_store/lock_order.h"

namespace zr_offline::drafts {

using zr_api::Draft;

inline constexpr std::string_view log_target = "zr_desktop::screens::order_form::draft";

/// One change to the saved drafts of a store that has kept values. No other change runs while it lives, and all that
/// it does reaches the disk in one transaction, after `commit`.
class SavedDrafts {
 public:
  /// Drafts that do not read are left out, and the text that held them is kept under another key.
  explicit SavedDrafts(zr_offline::UserStore& store);

  /// In the order in which they were last put.
  const std::vector<Draft>& all() const { return drafts_; }
  const Draft* find(std::string_view id) const;

  void put(Draft draft);
  void remove(std::string_view id);
  void queue_save(const Draft& draft);
  void queue_deletion(const std::string& id);
  /// Another kept value; none removes it.
  void set_value(std::string_view key, std::optional<std::string> value);
  void commit();

 private:
  zr_offline::UserStore& store_;
  const zr_store::RankedLock<> lock_;
  std::vector<Draft> drafts_;
  bool list_changed_ = false;
  zr_store::kv::Changes changes_;
};

}  // namespace zr_offline::drafts
