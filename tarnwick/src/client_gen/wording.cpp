/*
 * Quotes a path's native text as other shown text is quoted.
 */
#include "tarnwick/client_gen/wording.hpp"

#include <kimbly/shown_text.hpp>

namespace tarnwick::client_gen {

std::string quoted(const std::filesystem::path& path) { return kimbly::quoted_text(path.native()); }

}  // namespace tarnwick::client_gen
