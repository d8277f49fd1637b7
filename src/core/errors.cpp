#include "core/errors.h"

#include <cstring>
#include <new>

namespace strview {

std::string ioMessage(int code)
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

namespace {

std::string messageFor(Fault kind, const std::filesystem::path& path, int code, const std::string& detail)
{
    switch (kind) {
    case Fault::io: return ioMessage(code);
    case Fault::cannotOpen: return "Cannot open file " + path.string();
    case Fault::cannotCreate: return "Cannot create file " + path.string();
    case Fault::streamRead: return "Stream read error";
    case Fault::streamWrite: return "Stream write error";
    case Fault::bitmapNotValid: return "Bitmap image is not valid";
    case Fault::pngNotValid: return "PNG image is not valid";
    case Fault::outOfResources: return kOutOfResources;
    case Fault::outOfMemory: return kOutOfMemory;
    case Fault::noPicture: return "There is no picture to save";
    case Fault::wadMismatch: return "The picture is " + detail;
    case Fault::refused: return detail;
    // Only BMP variants are refused this way so far; the window's error box
    // keeps the text it always showed for them.
    case Fault::unsupported: return "Bitmap image is not valid";
    case Fault::tooLarge: return detail;
    }
    return detail;
}

}  // namespace

Error::Error(Fault kind, std::filesystem::path path, int systemError, int code, std::string detail)
    : std::runtime_error(messageFor(kind, path, code, detail)),
      kind_(kind),
      path_(std::move(path)),
      systemError_(systemError),
      code_(code),
      detail_(std::move(detail)),
      message_(std::runtime_error::what())
{
}

Error Error::as(Fault kind) const
{
    return Error(kind, path_, systemError_, code_, detail_);
}

Error Error::on(const std::filesystem::path& path) const
{
    if (!path_.empty())
        return *this;
    // A message that names its file names the new one.
    return Error(kind_, path, systemError_, code_, detail_);
}

std::string Error::describe() const
{
    const std::string said = kind_ == Fault::unsupported ? detail_ + " are not supported" : message_;
    std::string text = path_.empty() ? said : path_.string() + ": " + said;
    // The kinds whose message is the detail have said it already.
    if (!detail_.empty() && kind_ != Fault::refused && kind_ != Fault::tooLarge && kind_ != Fault::wadMismatch &&
        kind_ != Fault::unsupported) {
        // Appended piece by piece: GCC 12 warns of overlapping copies in
        // a chain of + that cannot happen.
        text += " (";
        text += detail_;
        text += ')';
    }
    if (systemError_ != 0)
        text += std::string(" (") + std::strerror(systemError_) + ")";
    return text;
}

std::string messageOf(const std::exception& failure)
{
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return kOutOfMemory;
    return failure.what();
}

}  // namespace strview
