/*
 * Program entry: passes the command line on and returns the result as exit code.
 */
#include "ui/startup.h"

int main(int argc, char** argv) { return orvanel::RunProgramMain(argc, argv); }
