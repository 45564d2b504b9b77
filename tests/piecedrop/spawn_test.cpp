// The shape drawn at each spawn: 0 to 6, with shape 0 twice as likely as each of the others.
#include "piecedrop/piecedrop.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Spawn, NextShapeIsZeroTwiceAsOftenAsEachOtherShape) {
    using namespace piecedrop;
    constexpr int kDraws = 80000;
    SeedRandom(12345);
    rotation = 2;
    std::array<int, kShapeCount> seen{};
    for (int i = 0; i < kDraws; ++i) {
        const int previous = nextShape;
        pieceColumn = 3;
        pieceRow = 17;
        pieceLocked = 1;
        SpawnPiece();
        ASSERT_EQ(shape, previous);
        ASSERT_EQ(pieceColumn, kSpawnColumn);
        ASSERT_EQ(pieceRow, kSpawnRow);
        ASSERT_EQ(pieceLocked, 0);
        ASSERT_GE(nextShape, 0);
        ASSERT_LT(nextShape, kShapeCount);
        ++seen[static_cast<std::size_t>(nextShape)];
    }
    EXPECT_EQ(rotation, 2);
    // Expected counts 20000 and 10000; the bounds lie about five standard deviations out.
    EXPECT_NEAR(seen[0], kDraws * 2 / 8, 600);
    for (int s = 1; s < kShapeCount; ++s)
        EXPECT_NEAR(seen[static_cast<std::size_t>(s)], kDraws / 8, 450) << "shape " << s;
}

} // namespace
