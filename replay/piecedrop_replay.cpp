// The piece-drop game on the scripted platform, driven by a script (see the replay tools' notes).
#include "piecedrop/piecedrop.h"
#include "replay/replay.h"

// Describes the piece-drop game to replay::Run: its entry point, the screen clear that opens each
// iteration of its loop, and the addresses of the globals a script may dump or set.
int main(int argc, char** argv) {
    using namespace piecedrop;
    // The grids are passed by address, so they may still be without a size here. A script's global
    // names are checked before the game starts, its grid indices when the set line runs.
    const replay::Game game{
        "piecedrop",
        PieceDropEntry,
        replay::LoopStart::ClearScreen,
        {
            replay::Grid("well", &well),
            replay::Int("cellSize", &cellSize),
            replay::Int("wellOriginX", &wellOriginX),
            replay::Int("wellOriginY", &wellOriginY),
            replay::Int("pieceColumn", &pieceColumn),
            replay::Int("pieceRow", &pieceRow),
            replay::Int("shape", &shape),
            replay::Int("rotation", &rotation),
            replay::Int("tryRotation", &tryRotation),
            replay::Int("nextShape", &nextShape),
            replay::Int("moveDelay", &moveDelay),
            replay::Int("fallTimer", &fallTimer),
            replay::Int("pieceLocked", &pieceLocked),
            replay::Grid("stepDelays", &stepDelays),
            replay::Int("score", &score),
            replay::Int("level", &level),
            replay::Int("lines", &lines),
            replay::Grid("shapeTable", &shapeTable),
        },
    };
    return replay::Run(argc, argv, game);
}
