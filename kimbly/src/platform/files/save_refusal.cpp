#include "kimbly/platform/files/save_refusal.hpp"

namespace kimbly::platform {

// True where the process may act as any owner, or its user may change the folder's contents.
bool may_replace_others_files(const EntryFacts& folder) {
    return may_act_as_any_owner() || is_among(effective_user_id(), who_may_change(folder, Stake::WhatItHolds));
}

}  // namespace kimbly::platform
