/*
 * Paints stretches of a straight tube piece and checks the one-pixel-wide strip texture that holds
 * its colours. Paint turns two world positions into track cells, colours the cells between them
 * and returns how many changed. The strip stores cells in reverse, so the tests read them through
 * RowOf. Changed pixels are sent to the texture once per frame, however many paints came before.
 */
#include "game/paint/TubePainter.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"
#include "support/EngineFixture.h"

namespace {

const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);

// A straight piece along +x of the given length, with its painter.
class TubePainterTest : public EngineTest {
protected:
    TubePainter& Piece(float length) {
        SceneObject& o = SceneObject::Create("Piece");
        o.AddComponent<Spline>().SetPoints({SplinePoint{Vec3(0, 0, 0)}, SplinePoint{Vec3(length, 0, 0)}});
        o.AddComponent<MeshRenderer>();
        return o.AddComponent<TubePainter>();
    }
    // The cell of track index i as the strip holds it.
    static Color Cell(const TubePainter& p, int index) { return p.paintTex->GetPixel(0, p.RowOf(index)); }
    // World point at track index i's start (5 cells per unit).
    static Vec3 At(float index) { return Vec3(index / 5.0f + 0.01f, 0, 0); }
};

TEST_F(TubePainterTest, TheStripHasFiveCellsPerWholeUnit) {
    TubePainter& p = Piece(12.7f);
    p.Paint(At(0), At(0), kRed);
    // Only whole units count: 12.7 becomes 12, and 12 * 5 = 60.
    EXPECT_EQ(p.textureSize, 60);
    ASSERT_TRUE(p.paintTex);
    EXPECT_EQ(p.paintTex->width(), 1);
    EXPECT_EQ(p.paintTex->height(), 60);
    EXPECT_EQ(p.paintTex->format(), TextureFormat::RGBAFloat);
    EXPECT_EQ(p.paintTex->filterMode, FilterMode::Point);
    EXPECT_EQ(p.paintTex->wrapMode, TextureWrapMode::Mirror);
    EXPECT_EQ(p.GetComponent<MeshRenderer>()->material().mainTexture, p.paintTex) << "the tube shows the strip";
}

TEST_F(TubePainterTest, TheFirstPaintWhitensTheRestAndRowsRunBackwards) {
    TubePainter& p = Piece(10.0f);
    EXPECT_EQ(p.Paint(At(3), At(5), kRed), 3);
    // The loop runs one past the last cell on purpose. Index 50 folds onto cell 49, which must
    // still be white.
    for (int i = 0; i <= 50; ++i) {
        const bool painted = i >= 3 && i <= 5;
        EXPECT_TRUE(TubePainter::SameColor(Cell(p, i), painted ? kRed : Color::White())) << i;
    }
    EXPECT_TRUE(TubePainter::SameColor(p.paintTex->GetPixel(0, 49 - 3), kRed)) << "index i sits in row N - 1 - i";
}

TEST_F(TubePainterTest, CountsOnlyCellsThatChangeColour) {
    const struct {
        const char* name;
        Color first;
        Color second;
        int expected;
    } cases[] = {
        {"own colour again", kRed, kRed, 0},
        {"another rider's colour", kBlue, kRed, 1},
        {"a colour off by float noise", Color(1, 0, 0, 1), Color(1.0f - 1e-6f, 0, 0, 1), 0},
    };
    for (const auto& c : cases) {
        TubePainter& p = Piece(4.0f);
        // A new piece per case starts white, so the first paint changes exactly one cell and the
        // second shows only the effect of the second colour.
        ASSERT_EQ(p.Paint(At(7), At(7), c.first), 1) << c.name << ": one cell from one position";
        EXPECT_EQ(p.Paint(At(7), At(7), c.second), c.expected) << c.name;
    }
}

TEST_F(TubePainterTest, TheVeryEndFoldsOntoTheLastCell) {
    TubePainter& p = Piece(4.0f);  // N = 20
    // At x 4 the index is 4 * 5 = 20, one past the last cell, 19. Both share row 0, so painting
    // cell 19 afterwards in the same colour changes nothing.
    EXPECT_EQ(p.Paint(Vec3(4, 0, 0), Vec3(4, 0, 0), kRed), 1);
    EXPECT_EQ(p.RowOf(20), 0);
    EXPECT_EQ(p.RowOf(19), 0);
    EXPECT_TRUE(TubePainter::SameColor(Cell(p, 19), kRed));
    EXPECT_EQ(p.Paint(At(19), At(19), kRed), 0) << "the same cell";
}

TEST_F(TubePainterTest, ATrackPositionFallsInTheCellItHasReached) {
    // N = 20 on a 4-unit piece: cell i spans x from i / 5 to (i + 1) / 5, and a position is in
    // the cell it has reached, never the next one, however close it is to that one's edge.
    const struct {
        float x;
        int cell;
    } cases[] = {
        {0.0f, 0},     {0.199f, 0},  {0.78f, 3},    {0.999f, 4}, {1.0f, 5},
        {1.001f, 5},   {2.0f, 10},   {2.1999f, 10}, {3.0f, 15},  {3.999f, 19},
    };
    for (const auto& c : cases) {
        // A new piece for each position leaves exactly one red cell, so the loop also proves that
        // no neighbour was touched.
        TubePainter& p = Piece(4.0f);
        ASSERT_EQ(p.Paint(Vec3(c.x, 0, 0), Vec3(c.x, 0, 0), kRed), 1) << c.x;
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(TubePainter::SameColor(Cell(p, i), kRed), i == c.cell) << "x " << c.x << ", cell " << i;
    }
}

TEST_F(TubePainterTest, PaintingBackwardsCoversTheSameCells) {
    TubePainter& p = Piece(4.0f);
    // Cells 4 to 9 inclusive are six, whichever end comes first. Painting them forwards then finds
    // all of them already blue.
    EXPECT_EQ(p.Paint(At(9), At(4), kBlue), 6);
    EXPECT_EQ(p.Paint(At(4), At(9), kBlue), 0);
}

TEST_F(TubePainterTest, ManyPaintsInAFrameShareOneUpload) {
    TubePainter& p = Piece(6.0f);
    Frames(1);
    p.Paint(At(1), At(2), kRed);
    p.Paint(At(5), At(8), kBlue);
    p.Paint(At(2), At(3), kRed);
    // Paint changes the pixels but does not upload them; the next frame step does that once for
    // all three calls.
    EXPECT_EQ(p.paintTex->applyCount(), 0);
    Frames(1);
    EXPECT_EQ(p.paintTex->applyCount(), 1);
    Frames(3);
    EXPECT_EQ(p.paintTex->applyCount(), 1) << "nothing new, nothing sent";
}

}  // namespace
