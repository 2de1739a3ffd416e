/*
 * Sets up the standard streams, the file size limit and the console, runs the command on the
 * program's arguments against standard output and error, and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/console.h"
#include "platform/file_size_limit.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    ondrel::keep_standard_streams_open();
    ondrel::fail_writes_past_the_size_limit();
    std::ios::sync_with_stdio(false);
    ondrel::prepare_console();
    const int status = ondrel::run_cli(ondrel::command_arguments(argc, argv), std::cout, std::cerr);
    std::cout.flush();
    return status;
}
