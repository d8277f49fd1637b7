// SPDX-License-Identifier: MIT
#pragma once
// The failures of the core and the formats, in one catalogue that names no
// program. A failure has a kind, the file it concerns and, where a system call
// failed, the system's error code; a few kinds say more in closed sets of
// their own (which BMP variant, which refusal, which sizes). The text a person
// reads is made from them in one place (errors.cpp): message(), the text as
// it has always been shown, and describe(), which adds the file and the
// system's reason. A program's refusals in its own words (naming its options)
// are made by that program and carried as Refusal::notice.

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace strview {

enum class Fault {
    io,              // a file operation failed; the I/O code picks the text
    cannotOpen,      // the BMP reader could not open its file
    cannotCreate,    // the BMP writer could not create its file
    streamRead,      // the BMP reader's read failed
    streamWrite,     // the BMP writer's write failed
    bitmapNotValid,  // a BMP header that cannot be right
    unsupported,     // a real BMP variant the program doesn't read (which: unsupported())
    pngNotValid,     // a PNG file its library refuses
    outOfResources,  // a picture too large to make
    outOfMemory,
    noPicture,     // an empty picture to save
    wadMismatch,   // a picture of another size than the WAD block
    refused,       // a file refused for a reason that is no fault of its bytes (which: refusal())
    tooLarge,      // a picture beyond what a file of its kind holds (detail: the limit)
    overBudget,    // a picture far larger than the bytes that describe it (detail: the
                   // sizes and the limit, core/pixel_budget.h)
    pageMismatch,  // a picture of another size than the texture page it is to go over
                   // (sizes: the picture's, the page's number and rows; detail: the WAD's name)
};
// Every kind, for the tables that hold an entry for each.
inline constexpr int kFaultKinds = static_cast<int>(Fault::pageMismatch) + 1;

// BMP files of variants that exist but that the program doesn't read.
// message() tells them as any bitmap that can't be opened; describe() names
// them.
enum class Unsupported {
    jpegBmp,     // compression code 4: a JPEG file inside
    pngBmp,      // compression code 5: a PNG file inside, where no PNG reader is at hand
    bits64,      // 64 bits a pixel
    os2Huffman,  // OS/2 2.x header, code 3: Huffman-coded rows
};

// Refusals of a file for what it is or where it stands, not for its bytes.
enum class Refusal {
    outputIsInput,      // the output named is the input file itself
    unknownFileType,    // a name without a known extension
    notAFolder,         // a folder named for output is something else
    noWholeRow,         // an STR file of less than one row, where a picture is needed
    tooLargeForStream,  // a stream longer than its reader will hold
    noSuchWad,          // a picture to go into a WAD file that isn't there
    plantedLink,        // a link another user made in a shared folder, to be written through
    notice,             // a text made by the caller's own catalogue (Error::notice): a
                        // program's words, which may name its options, formats and other files
};

// Codes of the file operations, as the user knows them.
namespace io_code {
inline constexpr int fileNotFound = 2;
inline constexpr int invalidFilename = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
// Another program holds the file (Windows' sharing violation); out of the
// range of the system error numbers that pass through as "I/O error N".
inline constexpr int inUse = 1032;
// A file grown past what the file system or the process's limit lets it be
// (EFBIG, ERROR_FILE_TOO_LARGE): not a full disk, which room elsewhere would
// not cure either. Out of the system's range as inUse.
inline constexpr int fileTooLarge = 1027;
// Another writer has the file's turn (core/write_turn.h) and kept it past
// the wait. Out of the system's range as inUse.
inline constexpr int beingWritten = 1034;
inline constexpr int readBeyondEnd = 100;
inline constexpr int diskFull = 101;
inline constexpr int invalidNumericInput = 106;
}  // namespace io_code

class Error : public std::runtime_error {
public:
    // `code` is the I/O code of Fault::io; `systemError` the errno behind
    // the failure (0: none); `detail` the text of Fault::tooLarge, and for the
    // other kinds what describe() adds to the message in brackets (the limit
    // that was met, the folder that can't be written). Refusals and
    // unsupported variants have constructors of their own, below.
    explicit Error(Fault kind, std::filesystem::path path = {}, int systemError = 0, int code = 0,
                   std::string detail = {});
    // Fault::unsupported: a BMP file of that variant.
    explicit Error(Unsupported variant, std::filesystem::path path = {});
    // Fault::refused: the refusal of `path`, with the errno behind it, if any.
    Error(Refusal reason, std::filesystem::path path, int systemError = 0);
    // Fault::refused, Refusal::notice: a refusal that a program tells in words
    // of its own, made in that program's one catalogue of them.
    static Error notice(std::filesystem::path path, std::string text);
    // Fault::wadMismatch: Save in WAD of a width x height picture into a block
    // of blockWidth x blockRows pixels.
    static Error wadMismatch(std::filesystem::path path, std::int64_t width, std::int64_t height,
                             std::int64_t blockWidth, std::int64_t blockRows);
    // Fault::pageMismatch: a width x height picture (of the file `picture`,
    // or of none: the clipboard's) for page `page` of the WAD file `wad`,
    // which holds 256 x pageRows pixels.
    static Error pageMismatch(std::filesystem::path picture, std::int64_t width, std::int64_t height, int page,
                              std::int64_t pageRows, const std::filesystem::path& wad);

    Fault kind() const noexcept { return kind_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    int systemError() const noexcept { return systemError_; }
    int code() const noexcept { return payload_.code; }
    Unsupported unsupported() const noexcept { return static_cast<Unsupported>(payload_.code); }
    Refusal refusal() const noexcept { return static_cast<Refusal>(payload_.code); }

    // The same failure as another kind: a read that fails inside the BMP
    // reader is its "Stream read error", with the file and reason kept.
    Error as(Fault kind) const;
    // The same failure pinned on a file, unless it already names one.
    Error on(const std::filesystem::path& path) const;

    // The text as ever: "File not found", "Cannot open file x.bmp"...
    const std::string& message() const noexcept { return message_; }
    const std::string& detail() const noexcept { return payload_.detail; }
    // "FILE: message (detail) (system's reason)", for a program that tells
    // files apart; a BMP variant that isn't read is named: "FILE:
    // JPEG-compressed BMP files are not supported".
    std::string describe() const;

private:
    // What a kind says beyond the file and the system's error.
    struct Payload {
        int code = 0;                         // the I/O code, Unsupported or Refusal
        std::string detail;                   // see the constructor; Refusal::notice: its text
        std::array<std::int64_t, 4> sizes{};  // Fault::wadMismatch, Fault::pageMismatch
    };
    Error(Fault kind, std::filesystem::path path, int systemError, Payload payload);
    static std::string messageFor(Fault kind, const std::filesystem::path& path, const Payload& payload);

    Fault kind_;
    std::filesystem::path path_;
    int systemError_;
    Payload payload_;
    std::string message_;
};

// A failed file operation: its code picks the message, as the run time's I/O
// error always did: 2 "File not found", 100 "Read beyond end of file"...
inline Error ioError(int code, std::filesystem::path path = {}, int systemError = 0)
{
    return Error(Fault::io, std::move(path), systemError, code);
}
// The text of an I/O code.
std::string ioMessage(int code);
// The system's own words for an error code of its file calls ("No such file
// or directory"), UTF-8; made by the file layer of each system.
std::string systemReason(int systemError);

// The graphics error: a picture the program refuses to make (too large, or
// asked for by a header that cannot be right).
inline constexpr const char* kOutOfResources = "Out of system resources";
inline constexpr const char* kOutOfMemory = "Out of memory";

// The message of whatever a command threw, for the one place that reports it.
std::string messageOf(const std::exception& failure);

}  // namespace strview
