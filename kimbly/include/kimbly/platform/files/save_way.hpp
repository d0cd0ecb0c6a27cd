#pragma once
// How a save writes its target.

namespace kimbly::platform {

// Replaced whole once the new file is complete (FileReplacement), or
// written in place as the program goes (create_live_file).
enum class SaveWay { Replace, InPlace };

}  // namespace kimbly::platform
