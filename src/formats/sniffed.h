// SPDX-License-Identifier: MIT
#pragma once
// What a file's first bytes say of one format, each format telling of its
// own beside its parser: file_kind asks every one of them.

namespace strview {

enum class Sniffed {
    no,      // not a file of the format, or nothing said (an STR has no mark)
    begins,  // it starts as one, and what its start claims runs past the end
             // (a WAD table inside the file whose block the file does not hold)
    yes,     // a file of the format, by its mark or by an exact fit
};

}  // namespace strview
