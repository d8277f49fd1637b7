#pragma once
// The failures of both programs, in one catalogue. A failure has a kind, the
// file it concerns and, where a system call failed, the system's error code.
// The text a person reads is made from them in one place (errors.cpp): the
// window shows message(), which never changed; strconv adds the file and the
// system's reason (describe()).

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
    pngNotValid,     // a PNG file its library refuses
    outOfResources,  // a picture too large to make
    outOfMemory,
    noPicture,       // an empty picture to save
    wadMismatch,     // a picture of another size than the WAD block
    refused,         // strconv refused a file for a reason of its own (detail)
    unsupported,     // a variant of a format that the program knows and does not read (detail names it)
    tooLarge,        // a picture beyond what a file of its kind holds (detail: the limit)
};

// Codes of the file operations, as the user knows them.
namespace io_code {
inline constexpr int fileNotFound = 2;
inline constexpr int invalidFilename = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int readBeyondEnd = 100;
inline constexpr int diskFull = 101;
inline constexpr int invalidNumericInput = 106;
}  // namespace io_code

class Error : public std::runtime_error {
public:
    // `code` is the I/O code of Fault::io; `systemError` the errno behind
    // the failure (0: none); `detail` the free text of Fault::refused and
    // Fault::tooLarge, the sizes of Fault::wadMismatch, and for the other
    // kinds what strconv adds to the message in brackets (the limit that
    // was met, the folder that can't be written).
    explicit Error(Fault kind, std::filesystem::path path = {}, int systemError = 0, int code = 0,
                   std::string detail = {});

    Fault kind() const noexcept { return kind_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    int systemError() const noexcept { return systemError_; }
    int code() const noexcept { return code_; }

    // The same failure as another kind: a read that fails inside the BMP
    // reader is its "Stream read error", with the file and reason kept.
    Error as(Fault kind) const;
    // The same failure pinned on a file, unless it already names one.
    Error on(const std::filesystem::path& path) const;

    // The window's text, as ever: "File not found", "Cannot open file x.bmp"...
    // A variant not read keeps the text the window always gave for it.
    const std::string& message() const noexcept { return message_; }
    const std::string& detail() const noexcept { return detail_; }
    // For strconv: "FILE: message (detail) (system's reason)"; for a variant
    // not read, "FILE: JPEG-compressed BMP files are not supported".
    std::string describe() const;

private:
    Fault kind_;
    std::filesystem::path path_;
    int systemError_;
    int code_;
    std::string detail_;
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

// The graphics error: a picture the program refuses to make (too large, or
// asked for by a header that cannot be right).
inline constexpr const char* kOutOfResources = "Out of system resources";
inline constexpr const char* kOutOfMemory = "Out of memory";

// The message of whatever a command threw, for the one place that reports it.
std::string messageOf(const std::exception& failure);

}  // namespace strview
