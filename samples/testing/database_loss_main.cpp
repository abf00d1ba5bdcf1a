// The database-loss test programs run on a PostgreSQL cluster of their own, which they kill and start
// again; the shared cluster of scripts/pg-start is never touched.
#include <gtest/gtest.h>


#include "private_pg_cluster.h"
#include "ui/application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new samples::testing::PrivatePgClusterEnvironment);
    return RUN_ALL_TESTS();
}
