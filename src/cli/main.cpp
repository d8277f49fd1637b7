#include "cli/run.h"

int main(int argc, char** argv)
{
    return strview::cli::run(argc, argv);
}
