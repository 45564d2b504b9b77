// Writes every file the two games read into a build tree:
//   make_assets OUT_DIR
// gives OUT_DIR/flipdrop/{gfx,sfx}/... and OUT_DIR/piecedrop/{gfx,block}/...
#include "assets/assets.h"

#include <iostream>
#include <system_error>

// Makes the output folders first, then runs the four generators in turn with one shared font.
// Exits with 2 on a wrong argument count, 1 when a folder or generator fails, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_assets OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const assets::Font font;
    const auto flipGfx = out / "flipdrop" / "gfx", flipSfx = out / "flipdrop" / "sfx";
    const auto pieceGfx = out / "piecedrop" / "gfx", pieceBlock = out / "piecedrop" / "block";
    // An existing folder is no error here, so a rebuild into the same tree works.
    for (const auto& dir : {flipGfx, flipSfx, pieceGfx, pieceBlock}) {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            std::cerr << "make_assets: cannot make " << dir.string() << ": " << error.message() << "\n";
            return 1;
        }
    }
    // && stops at the first failure, leaving later files unwritten. The shapes call takes the
    // game's folder, not pieceBlock, because it appends kShapeFilePath itself.
    const bool ok = assets::MakeFlipdropPictures(flipGfx, font) && assets::MakeFlipdropSounds(flipSfx) &&
                    assets::MakePiecedropPictures(pieceGfx, font) &&
                    assets::MakePiecedropShapes(out / "piecedrop");
    return ok ? 0 : 1;
}
