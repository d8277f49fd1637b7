// SPDX-License-Identifier: MIT
#include "core/errors.h"
#include "core/path_text.h"

#include <array>
#include <new>

namespace strview {

// Turns failures into the words a user reads. An Error builds its short message once, in its
// constructor, from its kind, path and payload; as() and on() build a new Error from the same
// payload where the kind or path changes, so that the message follows. describe() puts the file's
// name before the message and adds the detail and the system's reason, with kKindEntries telling
// it which of these the message already covers. What the payload's code means depends on the kind,
// so the two must be chosen together.
std::string ioMessage(int code)
{
    switch (code) {
    case io_code::fileNotFound: return "File not found";
    case io_code::invalidFilename: return "Invalid filename";
    case io_code::tooManyOpenFiles: return "Too many open files";
    case io_code::accessDenied: return "File access denied";
    case io_code::inUse: return "File is in use by another program";
    case io_code::beingWritten: return "File is being written by another program";
    case io_code::readBeyondEnd: return "Read beyond end of file";
    case io_code::diskFull: return "Disk full";
    case io_code::fileTooLarge: return "File too large";
    case io_code::invalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

namespace {

std::string unsupportedName(Unsupported variant)
{
    switch (variant) {
    case Unsupported::jpegBmp: return "JPEG-compressed BMP files";
    case Unsupported::pngBmp: return "PNG-compressed BMP files";
    case Unsupported::bits64: return "64-bit BMP files";
    case Unsupported::os2Huffman: return "Huffman-coded (OS/2) BMP files";
    }
    // Reached when the value matches none of the cases, since it comes from a plain integer in the
    // payload.
    return "These BMP files";
}

std::string refusalText(Refusal reason, const std::string& notice)
{
    // Only notices carry their own words.
    if (!notice.empty())
        return notice;
    switch (reason) {
    case Refusal::outputIsInput: return "The output is the input file itself";
    case Refusal::unknownFileType: return "Unknown file type (use .str, .wad, .bmp or .png)";
    case Refusal::notAFolder: return "Not a folder";
    case Refusal::noWholeRow: return "The file holds no whole row of pixels";
    case Refusal::tooLargeForStream: return "The file is too large to read from a stream";
    case Refusal::noSuchWad: return "There is no such WAD file: a picture goes into the block of an existing one";
    case Refusal::plantedLink:
        return "The file is a link that another user made in a shared folder; it is not written through";
    // Only an empty notice gets this far, as any other has been returned above; its message is
    // then empty too.
    case Refusal::notice: return notice;
    }
    return "Refused";
}

// What describe() does with a kind, beside its message: each kind's own
// entry, so that a kind added to Fault must be given one.
struct KindEntry {
    // Lookups go by position and never read this field. It is there for the compile-time check of
    // the order.
    Fault kind;
    // The payload's code is an I/O code: a file operation's failure, also as
    // the BMP reader's and writer's own words for it.
    bool carriesIoCode;
    // The message is made of the detail, or the detail is part of it: it is
    // not told again in brackets.
    bool messageHoldsDetail;
};

constexpr std::array<KindEntry, kFaultKinds> kKindEntries{{
    {Fault::io, true, false},
    {Fault::cannotOpen, true, false},
    {Fault::cannotCreate, true, false},
    {Fault::streamRead, true, false},
    {Fault::streamWrite, true, false},
    {Fault::bitmapNotValid, false, false},
    {Fault::unsupported, false, true},
    {Fault::pngNotValid, false, false},
    {Fault::outOfResources, false, false},
    {Fault::outOfMemory, false, false},
    {Fault::noPicture, false, false},
    {Fault::wadMismatch, false, true},
    {Fault::refused, false, true},
    {Fault::tooLarge, false, true},
    {Fault::overBudget, false, true},
    {Fault::pageMismatch, false, true},
}};

// Swapped entries fail here, and so does one left out at the end: the array's last element is then
// zeroed, and kind 0 does not match its position.
constexpr bool entriesInOrder()
{
    for (std::size_t i = 0; i < kKindEntries.size(); ++i)
        if (static_cast<std::size_t>(kKindEntries[i].kind) != i)
            return false;
    return true;
}
static_assert(entriesInOrder(), "one entry for each kind of failure, in the order of Fault");

const KindEntry& entryOf(Fault kind)
{
    // The kind is the index, unchecked, so it must be one of the enumeration's own values.
    return kKindEntries[static_cast<std::size_t>(kind)];
}

std::string sizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

std::string Error::messageFor(Fault kind, const std::filesystem::path& path, const Payload& payload)
{
    switch (kind) {
    case Fault::io: return ioMessage(payload.code);
    case Fault::cannotOpen: return "Cannot open file " + utf8Name(path);
    case Fault::cannotCreate: return "Cannot create file " + utf8Name(path);
    case Fault::streamRead: return "Stream read error";
    case Fault::streamWrite: return "Stream write error";
    // The window has always told a bitmap it can't open this way.
    case Fault::bitmapNotValid:
    case Fault::unsupported: return "Bitmap image is not valid";
    case Fault::pngNotValid: return "PNG image is not valid";
    case Fault::outOfResources: return kOutOfResources;
    case Fault::outOfMemory: return kOutOfMemory;
    case Fault::noPicture: return "There is no picture to save";
    case Fault::wadMismatch: {
        // The four sizes are the picture's width and height, then the block's. For pageMismatch
        // below, the third is the page's number and the fourth its rows, so each factory must fill
        // them in the order read here.
        const auto& [width, height, blockWidth, blockRows] = payload.sizes;
        return "The picture is " + sizeText(width, height) + " pixels, but the WAD file's block holds " +
               sizeText(blockWidth, blockRows);
    }
    case Fault::refused: return refusalText(static_cast<Refusal>(payload.code), payload.detail);
    case Fault::tooLarge:
    case Fault::overBudget: return payload.detail;
    case Fault::pageMismatch: {
        const auto& [width, height, page, pageRows] = payload.sizes;
        return "The picture is " + sizeText(width, height) + " pixels, but page " + std::to_string(page) + " of " +
               payload.detail + " holds 256 x " + std::to_string(pageRows);
    }
    }
    return "Unknown failure";
}

// The base class is initialised before any member, so messageFor sees the path and payload while
// they are still whole; the moves into the members come after it. The system error is not part of
// the message and is told only by describe().
Error::Error(Fault kind, std::filesystem::path path, int systemError, Payload payload)
    : std::runtime_error(messageFor(kind, path, payload)),
      kind_(kind),
      path_(std::move(path)),
      systemError_(systemError),
      payload_(std::move(payload)),
      message_(std::runtime_error::what())
{
}

Error::Error(Fault kind, std::filesystem::path path, int systemError, int code, std::string detail)
    : Error(kind, std::move(path), systemError, Payload{code, std::move(detail), {}})
{
}

// The variant travels as the payload's code. The message stays the general one for a bitmap, and
// only describe() names the variant.
Error::Error(Unsupported variant, std::filesystem::path path)
    : Error(Fault::unsupported, std::move(path), 0, Payload{static_cast<int>(variant), {}, {}})
{
}

Error::Error(Refusal reason, std::filesystem::path path, int systemError)
    : Error(Fault::refused, std::move(path), systemError, Payload{static_cast<int>(reason), {}, {}})
{
}

Error Error::notice(std::filesystem::path path, std::string text)
{
    // The text goes into the detail, where refusalText looks first, so it becomes the whole
    // message.
    return Error(Fault::refused, std::move(path), 0, Payload{static_cast<int>(Refusal::notice), std::move(text), {}});
}

Error Error::wadMismatch(std::filesystem::path path, std::int64_t width, std::int64_t height, std::int64_t blockWidth,
                         std::int64_t blockRows)
{
    return Error(Fault::wadMismatch, std::move(path), 0, Payload{0, {}, {width, height, blockWidth, blockRows}});
}

Error Error::pageMismatch(std::filesystem::path picture, std::int64_t width, std::int64_t height, int page,
                          std::int64_t pageRows, const std::filesystem::path& wad)
{
    // The failure belongs to the picture's path; the WAD appears only inside the message, by its
    // file name without folders.
    return Error(Fault::pageMismatch, std::move(picture), 0,
                 Payload{0, utf8Name(wad.filename()), {width, height, page, pageRows}});
}

Error Error::as(Fault kind) const
{
    // The code is carried over unchanged, so the new kind must read it the same way. An io failure
    // can become cannotOpen, since both hold an I/O code, but as refused its code would be taken
    // for a Refusal.
    return Error(kind, path_, systemError_, payload_);
}

Error Error::on(const std::filesystem::path& path) const
{
    // The first file named stays: a caller further out can add a path where there was none, but
    // cannot replace the one at fault.
    if (!path_.empty())
        return *this;
    // A message that names its file names the new one.
    return Error(kind_, path, systemError_, payload_);
}

std::string Error::describe() const
{
    // Windows' sharing violation reads as a sentence about the file itself.
    const KindEntry& entry = entryOf(kind_);
    // Returning here leaves out the detail and the system's reason, which would only repeat the
    // sentence. Without a path there is no subject for it, so the general form below is used.
    if (entry.carriesIoCode && payload_.code == io_code::inUse && !path_.empty())
        return utf8Name(path_) + " is in use by another program";
    if (entry.carriesIoCode && payload_.code == io_code::beingWritten && !path_.empty())
        return utf8Name(path_) + " is being written by another program";
    // The stored message says only that the bitmap is not valid. Here a 64-bit file reads as
    // "x.bmp: 64-bit BMP files are not supported".
    const std::string reason =
        kind_ == Fault::unsupported ? unsupportedName(unsupported()) + " are not supported" : message_;
    std::string text = path_.empty() ? reason : utf8Name(path_) + ": " + reason;
    // The kinds whose message holds the detail have said it already.
    if (!payload_.detail.empty() && !entry.messageHoldsDetail) {
        // Appended piece by piece: GCC 12 warns of overlapping copies in a
        // chain of + that cannot happen.
        text += " (";
        text += payload_.detail;
        text += ')';
    }
    if (systemError_ != 0) {
        // Some systems' words are the message's own: said once.
        const std::string said = systemReason(systemError_);
        // The comparison is with the bare reason, because the text by now may hold the file's name
        // and a detail and would never match.
        if (said != reason) {
            text += " (";
            text += said;
            text += ')';
        }
    }
    return text;
}

std::string messageOf(const std::exception& failure)
{
    // The library's own text for failed memory differs between implementations, so the fixed
    // message is given instead. The cast also catches types derived from bad_alloc.
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return kOutOfMemory;
    return failure.what();
}

}  // namespace strview
