#pragma once

#include <unordered_map>
#include <utility>

namespace zr_gui::qt {

/// Keeps what was used lately: at most twice `budget` (and one value more, when a value costs more than the budget),
/// counted in whatever unit `cost` gives.
/// A reference it hands out lasts until the next call.
template <class Key, class Value, class Hash = std::hash<Key>>
class Cache {
 public:
  explicit Cache(
      std::size_t budget, std::size_t (*cost)(const Value&) = [](const Value&) -> std::size_t { return 1; })
      : budget_(budget), cost_(cost) {}

  template <class Make>
  Value& get(const Key& key, Make make) {
    if (Value* found = find(key)) return *found;
    return put(key, make());
  }

  /// Null when it is not kept.
  Value* find(const Key& key) {
    if (const auto found = recent_.find(key); found != recent_.end()) return &found->second;
    auto kept = older_.extract(key);
    return kept ? &put(key, std::move(kept.mapped())) : nullptr;
  }

  Value& put(const Key& key, Value value) {
    const std::size_t cost = cost_(value);
    // Let go before the budget is passed rather than after, so that one large value does not keep the older ones.
    if (spent_ + cost > budget_ && !recent_.empty()) {
      older_ = std::exchange(recent_, {});
      spent_ = 0;
    }
    spent_ += cost;
    return recent_.insert_or_assign(key, std::move(value)).first->second;
  }

 private:
  std::size_t budget_, spent_ = 0;
  std::size_t (*cost_)(const Value&);
  std::unordered_map<Key, Value, Hash> recent_, older_;
};

}  // namespace zr_gui::qt
