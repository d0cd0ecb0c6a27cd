#pragma once
// What the tools that build and run a package read from outside it, and how
// what they read is kept to what the user vouches for. The user's own files
// (home, caches, the environment) and the system's are the user's trust
// already; the package and the way to it are judged by check_package_tree.
//
// tool          | reads above the package or outside it         | kept inside by
// --------------+-----------------------------------------------+------------------------------
// cmake, g++    | nothing above; temporary files in TMPDIR,     | -
//               | made exclusively                              |
// dub, ldc2     | nothing above: dub.settings.json, ldc2.conf   | -
//               | looked for in the package; response files in  |
//               | TMPDIR under random names                     |
// go            | go.work, and .git/.hg/.svn/.bzr (running the  | GOWORK=off, -buildvcs=false
//               | tool) in every folder above                   | after the user's GOFLAGS
// mvn, java     | the first .mvn/ going up: jvm.config,         | the package's .mvn/jvm.config
//               | maven.config, extensions.xml                  |
// node          | the nearest package.json going up; no         | the package's package.json
//               | node_modules, the runner requires none by name|
// python3, ruby | nothing above (a pyenv shim reads             | -
//               | .python-version, naming an installed version) |
// cargo, rustup | in every folder above, the entries that       | nothing: they are judged as
//               | CARGO_LOOKS_FOR (below) names                 | the package's own, and the
//               |                                               | package is refused below a
//               |                                               | folder others may add to
// dotnet        | likewise, DOTNET_LOOKS_FOR                    | nothing: judged and refused
//               |                                               | likewise
// docker        | nothing above: the context is the package     | -
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>

#include "tarnwick/client_gen/target_folder/trust.hpp"

namespace tarnwick::client_gen {

// What a language's tools look for in the folders above its package, where
// nothing the package holds stops them: "Cargo and rustup look for
// .cargo/config.toml", as a refusal says it, and the entries they look for
// in each folder, a folder with all it holds.
struct ReadsAbove {
    std::string_view what;
    std::span<const std::string_view> names = {};
};

// A language's ReadsAbove, READS_ABOVE; none for a language whose tools are
// kept inside its package.
template <class L>
constexpr std::optional<ReadsAbove> reads_above() {
    if constexpr (requires { L::READS_ABOVE; }) {
        return L::READS_ABOVE;
    } else {
        return std::nullopt;
    }
}

// Cargo merges .cargo/config.toml (and the older .cargo/config, and what
// either includes) from every folder up to the root, and takes a
// Cargo.toml above as the workspace the package may belong to; rustup
// takes the nearest rust-toolchain(.toml), which may name a tool chain by
// its path.
inline constexpr std::string_view CARGO_LOOKS_FOR[] = {".cargo", "Cargo.toml", "rust-toolchain",
                                                       "rust-toolchain.toml"};
inline constexpr ReadsAbove CARGO_READS_ABOVE{
    "Cargo and rustup look for .cargo/config.toml, Cargo.toml and rust-toolchain.toml", CARGO_LOOKS_FOR};
// NuGet merges its configuration from every folder up to the root, under
// each casing it knows on a system whose names tell case; MSBuild imports
// the nearest Directory.Build.props and .targets, the compiler reads the
// nearest Directory.Build.rsp, and the SDK the nearest global.json and
// Directory.Packages.props.
inline constexpr std::string_view DOTNET_LOOKS_FOR[] = {"NuGet.config",
                                                        "NuGet.Config",
                                                        "nuget.config",
                                                        "global.json",
                                                        "Directory.Build.props",
                                                        "Directory.Build.targets",
                                                        "Directory.Build.rsp",
                                                        "Directory.Packages.props"};
inline constexpr ReadsAbove DOTNET_READS_ABOVE{
    "dotnet looks for NuGet.config, global.json, Directory.Build.props, Directory.Build.targets and "
    "Directory.Build.rsp",
    DOTNET_LOOKS_FOR};

// The first folder above the package, from the root down, to which someone
// outside the user's trust may add an entry, a sticky one included: a file
// a tool looks for there could be theirs. The trust is the way's own: a
// team folder on the way makes its group's members trusted, and its
// owner's own folders above it pass. `chain` runs from the package (or,
// for `LastFolder::HoldsThePackage`, the folder it is to be made in) to the
// root, as folders_up_from() gives it; `now` is where the system has its
// first folder, which names the folders above it.
std::optional<Distrust> open_to_additions(std::span<const kimbly::platform::ChainFolder> chain,
                                          const std::filesystem::path& now,
                                          LastFolder last = LastFolder::IsThePackage);

// What why_reads_above_refused() refuses: the first folder open to additions,
// or else, judged by the trust of the way that walk built, the first entry
// of `reads.names` in a folder of `chain` above the package (for
// `LastFolder::HoldsThePackage`, the first folder too) that someone outside
// that trust could change, as an entry of the package is judged (a folder
// with all it holds, a link by its owner and where it leads). Nothing is
// looked up in a folder that `chain` holds no descriptor of.
std::optional<Distrust> distrust_above(std::span<const kimbly::platform::ChainFolder> chain,
                                       const std::filesystem::path& now, LastFolder last, const ReadsAbove& reads);

// Why a package is not built where such a folder or entry lies on
// `chain`, naming it, what the tools would read there and the way out;
// none where none does.
std::optional<std::string> why_reads_above_refused(std::span<const kimbly::platform::ChainFolder> chain,
                                                   const std::filesystem::path& now, LastFolder last,
                                                   const ReadsAbove& reads);

// Throws Error refusing to build the package `package`, judged where it
// lies, for that reason.
void check_reads_above(const kimbly::platform::Folder& package, const ReadsAbove& reads);

}  // namespace tarnwick::client_gen
