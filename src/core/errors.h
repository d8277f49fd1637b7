#pragma once
// The failures a command can meet. Each carries the text the error box shows,
// raised where the fault is found and reported once, by the command frame.

#include <stdexcept>
#include <string>

namespace strview {

// Any failure with a message meant for the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed file operation. The code picks the message, as the run time's
// I/O error always did: 2 "File not found", 100 "Read beyond end of file"...
class EInOutError : public Error {
public:
    explicit EInOutError(int code);
    int code() const noexcept { return code_; }

    static std::string messageFor(int code);

private:
    int code_;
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

// The graphics error: a picture the program refuses to make (too large, or
// asked for by a header that cannot be right).
inline constexpr const char* kOutOfResources = "Out of system resources";
inline constexpr const char* kOutOfMemory = "Out of memory";

}  // namespace strview
