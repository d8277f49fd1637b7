// SPDX-License-Identifier: MIT
#include "cli/run.h"
#include "core/interrupt_cleanup.h"

int main(int argc, char** argv)
{
    // Before any job's thread starts, so every thread has the handler.
    strview::removeTemporaryFilesOnInterrupt();
    return strview::cli::run(argc, argv);
}
