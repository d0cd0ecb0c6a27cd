#pragma once
// A save's target named once: the door walks the path (place_of, with
// PlaceFor::Saving), and what the walk found (the folder it opened, the
// name, the entry) is what every later check and write of that save
// reaches, whatever is renamed or linked in the folder's place meanwhile.
// A program that reaches its saves when it starts writes, at its end, into
// the folders it reached.
#include <filesystem>
#include <memory>

#include "kimbly/platform/files/landing_place.hpp"
#include "kimbly/platform/files/save_way.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace kimbly::platform {

class SaveTarget;
using ReachedSave = std::shared_ptr<const SaveTarget>;

// Holds the save at `place`, found by the door for Saving, which refuses
// what can be no save at all (a folder, a link another user planted in a
// shared folder, a name the system refuses). Throws Error naming the path
// for a standard descriptor that was closed when the program started.
ReachedSave reach_save(Place place);

// The path `target` was judged by, as the user named it.
const std::filesystem::path& path_of(const SaveTarget& target);

// Throws the Error that a save of `target` made `way` would, and changes
// nothing that is there: a temporary file is made and removed at once, and
// a stream is not written. What a save written in place, or a save into a
// stream, would write is opened, and kept open for the save: an existing
// file without emptying it, a new one made (and removed again with `target`
// unless a save took it), a pipe (whose reader then sees no end of the data
// in between), a device, another process's descriptor. Whatever takes the
// name afterwards is not what the save writes. `check` is asked where the
// save lands, as the save asks it (FilesInUse::guard).
void check_save(const SaveTarget& target, SaveWay way, const PlaceCheck& check = {});

// What became of the place of a save since it was judged, asked once the
// save was made (or could not be): a replaced file's folder, or the file
// written in place itself, may have been moved or removed by someone who
// may write the folder above it. The save then went with it, wherever it
// went; nothing at the judged path tells.
struct SavedPlace {
    enum class Fate {
        Kept,           // where it was judged, or nothing to tell (a device, a pipe)
        Moved,          // `path` is where the system finds it now
        Removed,        // the file written in place was removed, and what it held with it
        FolderRemoved,  // its folder was removed, `path` as the path named it
    };
    Fate fate = Fate::Kept;
    std::filesystem::path path;
};
SavedPlace saved_place(const SaveTarget& target);

}  // namespace kimbly::platform
