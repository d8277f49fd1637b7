// SPDX-License-Identifier: MIT
#include "formats/png/spng_context.h"

#include "core/picture.h"

#include <new>

namespace strview::png {

Context makeContext(int flags)
{
    Context context(spng_ctx_new(flags));
    if (!context)
        throw std::bad_alloc();
    return context;
}

void raiseFor(int code, const CallbackFailure& callback, Fault otherwise, const std::filesystem::path& path)
{
    // Must come before the switch: run() has turned the caught exception into SPNG_IO_ERROR, which
    // would otherwise fall to the default and lose its cause.
    callback.raiseIfAny();
    switch (code) {
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT: throw Error(Fault::outOfResources, path, 0, 0, kDimensionLimitText);
    case SPNG_EOVERFLOW:
    case SPNG_ECHUNK_LIMITS:
    case SPNG_EMEM: throw Error(Fault::outOfResources, path);
    // SPNG_OK would land here and throw too, so check() filters it out first.
    default: throw Error(otherwise, path);
    }
}

}  // namespace strview::png
