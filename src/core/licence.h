// SPDX-License-Identifier: MIT
// What every program prints under --version after its name and version: who
// holds the copyright, and the licence that lets anyone use and share it
// (the LICENSE file).
#pragma once

namespace strview {

inline constexpr const char* kLicenceNotice =
    "Copyright (c) 2026-2027 the strview developers\n"
    "This is free software under the MIT licence: you may use, copy, change and\n"
    "share it. It comes with no warranty.\n";

}  // namespace strview
