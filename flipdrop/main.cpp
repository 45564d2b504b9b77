/*
 * Hands the command line and FlipDropEntry to RunProgram and returns its result.
 */
#include "flipdrop/flipdrop.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, flipdrop::FlipDropEntry); }
