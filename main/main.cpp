/*
 * Process entry point; start-up and its exit code come from corvmain::WinMain.
 */
#include "module.h"

int main(int argc, char** argv) { return corvmain::WinMain(argc, argv); }
