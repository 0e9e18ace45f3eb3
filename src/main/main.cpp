/*
 * Hands the process's arguments to the start routine and returns its exit code.
 */
#include "main/program_start.h"

int main(int argc, char** argv) { return ProgramStart(argc, argv); }
