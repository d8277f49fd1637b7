#include "core/errors.h"

namespace strview {

EInOutError::EInOutError(int code) : Error(messageFor(code)), code_(code) {}

std::string EInOutError::messageFor(int code)
{
    switch (code) {
    case io_code::fileNotFound: return "File not found";
    case io_code::invalidFilename: return "Invalid filename";
    case io_code::tooManyOpenFiles: return "Too many open files";
    case io_code::accessDenied: return "File access denied";
    case io_code::readBeyondEnd: return "Read beyond end of file";
    case io_code::diskFull: return "Disk full";
    case io_code::invalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

}  // namespace strview
