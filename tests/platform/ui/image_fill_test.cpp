/*
 * Checks the polygon that FillPolygon writes for a partly filled rectangle, and the clamping of
 * the amount stored in an Image. Each table row is turned into points, whose area by the shoelace
 * formula must match the filled share and whose bounds must contain a given point. The area proves
 * how much is filled; the point proves at which side the fill starts.
 */
#include <gtest/gtest.h>

#include "ui/image.h"
#include "ui/image_fill.h"

namespace kiln {
namespace {

// Half the absolute sum of the edge cross products, so the winding direction does not matter. The
// modulo joins the last point to the first. The full 100 x 50 rectangle sums to 10000 and gives
// 5000.
float Area(const glm::vec2* p, int n) {
    float a = 0.0f;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) * 0.5f;
}

struct FillCase {
    FillMethod method;
    float amount;
    int origin;
    float area;       // of a 100 x 50 rectangle
    glm::vec2 inside; // a point that must be covered (-1: none)
};

TEST(ImageFill, CoversThePartGivenByTheFillAmount) {
    const glm::vec4 rect(0, 0, 100, 50);
    // Areas are the amount times 5000, so 0.25 gives 1250. None ignores its amount, and 1.5 counts
    // as a full fill. Origin 0 starts at the low x or y side, origin 1 at the high side.
    const FillCase cases[] = {
        {FillMethod::None, 0.3f, 0, 5000, {90, 40}},
        {FillMethod::Horizontal, 0.25f, 0, 1250, {10, 25}},
        {FillMethod::Horizontal, 0.25f, 1, 1250, {90, 25}},
        {FillMethod::Vertical, 0.5f, 0, 2500, {50, 10}},
        {FillMethod::Vertical, 0.5f, 1, 2500, {50, 40}},
        {FillMethod::Horizontal, 1.5f, 0, 5000, {99, 1}},
        {FillMethod::Radial, 0.5f, 0, 2500, {90, 25}},
        {FillMethod::Radial, 0.25f, 0, 1250, {90, 45}},
        {FillMethod::Radial, 1.0f, 0, 5000, {5, 45}},
    };
    for (const FillCase& c : cases) {
        glm::vec2 pts[kMaxFillVertices], uv[kMaxFillVertices];
        const int n = FillPolygon(rect, c.method, c.amount, c.origin, true, pts, uv);
        ASSERT_GE(n, 3);
        EXPECT_NEAR(Area(pts, n), c.area, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
        // This tests the bounding box of the points, not the polygon itself, which is enough to
        // tell one side of the rectangle from the other.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int i = 0; i < n; ++i) {
            minX = std::min(minX, pts[i].x), maxX = std::max(maxX, pts[i].x);
            minY = std::min(minY, pts[i].y), maxY = std::max(maxY, pts[i].y);
        }
        EXPECT_TRUE(c.inside.x >= minX && c.inside.x <= maxX && c.inside.y >= minY && c.inside.y <= maxY)
            << static_cast<int>(c.method) << " " << c.amount;
    }
}

TEST(ImageFill, NothingIsDrawnAtZero) {
    glm::vec2 pts[kMaxFillVertices], uv[kMaxFillVertices];
    // None is left out because it draws the full rectangle whatever the amount.
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial})
        EXPECT_EQ(FillPolygon({0, 0, 10, 10}, m, 0.0f, 0, true, pts, uv), 0);
}

TEST(ImageFill, TheAmountIsClampedWhenSet) {
    Image img;
    img.SetFillAmount(-0.5f);
    EXPECT_EQ(img.fillAmount(), 0.0f);
    img.SetFillAmount(7.0f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
}

}  // namespace
}  // namespace kiln
