/*
 * Hands the command line and PieceDropEntry to RunProgram and returns its result.
 */
#include "piecedrop/piecedrop.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, piecedrop::PieceDropEntry); }
