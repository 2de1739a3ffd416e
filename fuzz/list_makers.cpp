// Prints the makers' labels, one a line, in the order whose index the any_maker target reads
// from an input's first byte: the fuzz script seeds one input for each.
#include <iostream>

#include "converters/makers.h"

int main() {
    for (const ondrel::Maker* maker : ondrel::kMakers) std::cout << maker->label << '\n';
}
