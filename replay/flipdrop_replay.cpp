// The flip-drop game on the scripted platform, driven by a script (see the replay tools' notes).
#include "flipdrop/flipdrop.h"
#include "replay/replay.h"

// Gathers the flip-drop game's entry point, the call that opens each iteration of its loop and the
// globals a script may reach, then hands them to replay::Run, whose result becomes the exit
// status. The table holds addresses, so dump and set act on the game's live variables.
int main(int argc, char** argv) {
    using namespace flipdrop;
    // A script must spell a global exactly as the string here; any other name is refused before
    // the game starts.
    const replay::Game game{
        "flipdrop",
        FlipDropEntry,
        replay::LoopStart::EscHeldTest,
        {
            replay::Int("gameState", &gameState),
            replay::Int("piecePhase", &piecePhase),
            replay::Int("pieceColumn", &pieceColumn),
            replay::Int("pieceRow", &pieceRow),
            replay::Int("pieceX", &pieceX),
            replay::Float("pieceY", &pieceY),
            replay::Int("fastDrop", &fastDrop),
            replay::Float("fallSpeed", &fallSpeed),
            replay::Int("score", &score),
            replay::Int("level", &level),
            replay::Int("lines", &lines),
            replay::Int("rowsTowardLevel", &rowsTowardLevel),
            replay::Int("tilesFlipped", &tilesFlipped),
            replay::Int("walkBracketed", &walkBracketed),
            replay::Int("walkBlocked", &walkBlocked),
            replay::Grid("well", &well),
            replay::Grid("block", &block),
            replay::Grid("markGrid", &markGrid),
            replay::Grid("flashGrid", &flashGrid),
        },
    };
    return replay::Run(argc, argv, game);
}
