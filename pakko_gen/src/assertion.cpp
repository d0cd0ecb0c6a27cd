/*
 * Forwards the generator's equality assertion to kimbly's, which stops the program.
 */
#include "pakko_gen/assertion.hpp"

#include <kimbly/panic.hpp>

namespace pakko_gen {

void equality_assertion_failed(std::string_view left, std::string_view right, std::string_view reason) {
    kimbly::equality_assertion_failed(left, right, reason);
}

}  // namespace pakko_gen
