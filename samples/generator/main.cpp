// corv_samplegen: makes a sample document base on SQLite or on the scripts/pg-start cluster.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sample_generator.h"
#include "sample_options.h"

int main(int argc, char** argv) {
    using namespace samples::generator;
    GeneratorOptions options;
    try {
        options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "corv_samplegen: " << e.what() << "\n" << usage_text();
        return 2;
    }
    if (options.help) {
        std::cout << usage_text();
        return 0;
    }
    return run_generator(options, std::cout, std::cerr);
}
