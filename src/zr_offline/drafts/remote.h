#pragma once

#include "zr_api/types/customers.h"
#include "zr_api/types/drafts.h"

/// Between a draft as this machine keeps it and the server's records.
namespace zr_offline::drafts {

zr_api::Chosen chosen_from_customer(const zr_api::Customer& customer);

zr_api::RemoteDraft share_payload(const zr_api::Draft& draft);
/// Without `customer` the draft knows only the code and name that the server has.
zr_api::Draft from_remote(const zr_api::RemoteDraft& remote, std::optional<zr_api::Chosen> customer);

/// Of two RFC 3339 texts, to the millisecond. One that does not read is the earliest of all.
bool is_later(std::string_view a, std::string_view b);

}  // namespace zr_offline::drafts
