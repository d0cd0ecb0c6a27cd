#pragma once
// Scores and resources only grow during a match. Held at the largest size
// value the binary form carries, so that every view sent to a player and
// every game log written stays encodable, whatever the state or options the
// match started from.
#include <pakko/binary.hpp>

#include "velmora/model/entity.hpp"

namespace velmora::model {

inline constexpr usize MAX_GROWN_VALUE = pakko::MAX_SIZE_VALUE;

constexpr usize capped_add(usize value, usize amount) {
    if (value >= MAX_GROWN_VALUE || amount >= MAX_GROWN_VALUE - value) return MAX_GROWN_VALUE;
    return value + amount;
}

}  // namespace velmora::model
