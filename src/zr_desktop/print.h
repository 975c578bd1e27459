#pragma once

#include <string_view>

namespace zr_desktop::print {

enum class Printed { Sent, Opened, Failed };

/// Blocks. Hands the PDF to the printer or, when nothing prints it, to the user's viewer.
/// Whatever name is proposed, the file ends in ".pdf": the system would run one named "x.exe".
Printed print_pdf(std::string_view bytes, std::string_view proposed_name);

/// Blocks. Removes the files of earlier prints: the application that was handed one may read it late, so they are
/// kept until the program starts again.
void remove_printed();

}  // namespace zr_desktop::print
