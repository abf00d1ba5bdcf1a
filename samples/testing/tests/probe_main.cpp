// Child process of the tests: makes one fresh database, prints "<dsn> <name>" and exits, so the
// test can check what is left behind after exit.
#include <cstdio>
#include <cstring>

#include "test_databases.h"

int main(int argc, char** argv) {
    using samples::testing::Driver;
    Driver driver = argc > 1 && std::strcmp(argv[1], "postgresql") == 0 ? Driver::PostgreSQL
                                                                       : Driver::SQLite;
    std::string why;
    auto source = samples::testing::fresh_database(driver, &why);
    if (!source) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    samples::testing::create_document_schema(*source);
    std::printf("%s %s\n", source->dsn.c_str(), source->name.c_str());
    return 0;
}
