// Writes the sample letter template and its enclosure into a folder:
//   corv_lettersamples FOLDER
#include <cstdio>
#include <exception>

#include "letter_templates.h"

// Writes the letter template and its enclosure into the folder named by the single argument and
// prints both paths; a wrong argument count exits with 2, and a failed write exits with 1 after
// printing the error text.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corv_lettersamples FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        samples::letters::write_letter_samples(folder);
        std::printf("%s\n%s\n", (folder / samples::letters::kLetterFile).c_str(),
                    (folder / samples::letters::kEnclosureFile).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corv_lettersamples: %s\n", e.what());
        return 1;
    }
}
