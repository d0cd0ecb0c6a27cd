#pragma once
// Packages generated into folders of the test's own, and reading back the
// files that client generation wrote.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <kimbly/platform/files/folder.hpp>
#include <tarnwick/client_gen/package.hpp>

#include "test_support/files.hpp"
#include "test_support/folders.hpp"
#include "test_support/scratch_folder.hpp"

namespace test_files {

using test_support::read_file;

// A fresh folder per test, removed afterwards.
class PackageDirTest : public ::testing::Test {
protected:
    test_support::ScratchFolder scratch_{"client_gen_package_"};
    const std::filesystem::path dir_ = scratch_.path();
};

// The options of the package `name` generated into `dir`, which is opened
// (and made when missing) as the harness opens its target.
inline tarnwick::client_gen::ClientGenOptions package_options(const std::filesystem::path& dir,
                                                              const std::string& name = "velmora") {
    return {name, dir, "0.1.0", test_support::open_folder(dir, kimbly::platform::MissingFolders::Create)};
}

}  // namespace test_files
