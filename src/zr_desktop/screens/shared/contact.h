#pragma once

#include "zr_desktop/screens/screen.h"

namespace zr_desktop {

/// The words that lead to the contact link, and under them the firm's social networks. A link that this build has no
/// address for is left out.
Element contact_block(const Translations& t, std::string_view lead, const Send<ask::OpenLink>& send);

}  // namespace zr_desktop
