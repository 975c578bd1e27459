#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "zr_store/store_key.h"

/// What the store keeps for a disk that fills up: a file of room beside it, given up when a kept value cannot be
/// written, so that a copy of what waits can still be, and taken again once the store writes again.
namespace zr_store::room {

/// A key without a value was removed.
using KeptCopy = std::map<std::string, std::optional<std::string>>;

/// Takes the room, unless it is taken already. A disk without that much room and some to spare keeps none.
void take(const std::filesystem::path& store);
/// Whether the room is taken.
bool is_taken(const std::filesystem::path& store);
/// Gives the room back to the disk.
void give_back(const std::filesystem::path& store);

/// Writes the values that the store did not take beside it, encrypted with the store's key as the store is.
bool write_copy(const std::filesystem::path& store, const std::optional<StoreKey>& key, const KeptCopy& values);
/// None when there is none, or when it cannot be read with the key; such a copy is left where it is.
std::optional<KeptCopy> read_copy(const std::filesystem::path& store, const std::optional<StoreKey>& key);
void remove_copy(const std::filesystem::path& store);
/// What tells this copy from any other written beside the store; none when there is none.
std::optional<std::string> copy_mark(const std::filesystem::path& store);

/// Notes beside the store that values it was asked to keep reached neither the store nor a copy: a program that ends
/// before they do loses them. An empty file, which a disk with no room left still takes. Whether the note stands; a
/// failure is logged when `tell`.
bool mark_unwritten(const std::filesystem::path& store, bool tell = true);
bool is_marked_unwritten(const std::filesystem::path& store);
void clear_unwritten(const std::filesystem::path& store);

}  // namespace zr_store::room
