// SPDX-License-Identifier: MIT
#pragma once
#ifndef STRVIEW_PNG_INTERNAL
#error "internal to the PNG format; include formats/png/png_file.h"
#endif
// What the PNG reader and writer share around libspng: the context, freed
// on every path, and the way a failure inside one of our callbacks (a read
// or write of the file) gets out through the C library: the callback keeps
// the exception and reports an I/O error, and the caller raises the kept
// exception once libspng has returned.

#include "core/errors.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <spng.h>

namespace strview::png {

struct ContextFree {
    void operator()(spng_ctx* context) const noexcept { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// Made with SPNG_CTX_ENCODER or 0; a context that can't be made is memory.
Context makeContext(int flags);

// The exception a callback caught, raised again on our side of libspng.
class CallbackFailure {
public:
    template <typename Action>
    int run(Action&& action) noexcept
    {
        try {
            return action();
        } catch (...) {
            failure_ = std::current_exception();
            return SPNG_IO_ERROR;
        }
    }
    void raiseIfAny() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    std::exception_ptr failure_;
};

// Raises the failure behind libspng's code: the callback's own if it had
// one, "Out of system resources" for what is beyond the limits, else
// `otherwise` (the reader's "PNG image is not valid", the writer's "Stream
// write error").
[[noreturn]] void raiseFor(int code, const CallbackFailure& callback, Fault otherwise,
                           const std::filesystem::path& path);

// Calls that must succeed: any other code raises as raiseFor() does.
inline void check(int code, const CallbackFailure& callback, Fault otherwise, const std::filesystem::path& path)
{
    if (code != SPNG_OK)
        raiseFor(code, callback, otherwise, path);
}

}  // namespace strview::png
