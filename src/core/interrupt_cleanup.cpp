// SPDX-License-Identifier: MIT
#include "core/interrupt_cleanup.h"

#include "core/temporary_list.h"

namespace strview {

// Links the listings themselves into a doubly linked list, so linking allocates nothing. The
// destructor takes its own guard, since unlist() leaves that to its caller.
TemporaryListing::~TemporaryListing()
{
    if (listed_) {
        InterruptGuard guard;
        unlist();
    }
}

void TemporaryListing::list(std::filesystem::path absolutePath) noexcept
{
    path_ = std::move(absolutePath);
    TemporaryList::acquire();
    prev_ = nullptr;
    next_ = TemporaryList::head;
    if (next_)
        next_->prev_ = this;
    TemporaryList::head = this;
    listed_ = true;
    TemporaryList::release();
}

void TemporaryListing::unlist() noexcept
{
    // Without this, a second call would find both links null and set head to null, dropping every
    // other entry.
    if (!listed_)
        return;
    TemporaryList::acquire();
    if (prev_)
        prev_->next_ = next_;
    else
        TemporaryList::head = next_;
    if (next_)
        next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    listed_ = false;
    TemporaryList::release();
}

}  // namespace strview
