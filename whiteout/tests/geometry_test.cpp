// From the view to the page: the pixel under a point, the pixels a band covers, the scroll
// position across a zoom, and where a press lands on the tracker.
#include <gtest/gtest.h>

#include "page_geometry.h"
#include "rect_tracker.h"

namespace cvnwhite {
namespace {

// ClientToImage adds the scroll to the client point and divides by the zoom: (7+13)/2 = 10 and
// (9+11)/2 = 10.
TEST(PageGeometry, ThePixelUnderAPointAndThePixelsABandWhitens) {
  // Zoom 0.25 at 0,0: from 10,20 to 50,60.
  EXPECT_EQ(ClientToImage({10, 20}, {0, 0}, 0.25f), (ui::Point{40, 80}));
  EXPECT_EQ(ClientToImage({50, 60}, {0, 0}, 0.25f), (ui::Point{200, 240}));
  EXPECT_EQ(ClientToImage({7, 9}, {13, 11}, 2.0f), (ui::Point{10, 10}));
  // 1 / 3 is 0.33, which truncates to row 0.
  EXPECT_EQ(ClientToImage({0, 1}, {0, 0}, 3.0f), (ui::Point{0, 0})) << "truncated toward zero";

  struct Band {
    ui::Rect client;
    ui::Point scroll;
    float zoom;
    std::optional<imaging::PixelRect> pixels;
  };
  const Band bands[] = {
      // Both corners' pixels are whitened, the far ones included: columns 40 to 200, rows 80
      // to 240.
      {{10, 20, 50, 60}, {0, 0}, 0.25f, imaging::PixelRect{40, 80, 200, 240}},
      {{7, 9, 27, 29}, {13, 11}, 2.0f, imaging::PixelRect{10, 10, 20, 20}},
      {{10, 20, 11, 21}, {0, 0}, 1.0f, imaging::PixelRect{10, 20, 11, 21}},
      {{11, 11, 12, 12}, {0, 0}, 4.0f, imaging::PixelRect{2, 2, 3, 3}},
      {{10, 20, 10, 60}, {0, 0}, 1.0f, std::nullopt},
  };
  // Each far corner maps the same way as a near one, so {11,11,12,12} at zoom 4 gives 11/4 = 2 and
  // 12/4 = 3. A band with no width, as in the last row, yields nullopt rather than an empty
  // rectangle.
  for (const Band& b : bands) EXPECT_EQ(WhitedPagePixels(b.client, b.scroll, b.zoom), b.pixels);
}

TEST(PageGeometry, ScrollPositionAcrossAZoom) {
  // The scroll is scaled by new size over old size: 300 x 2400 / 1200 = 600.
  EXPECT_EQ(RescaledScrollPosition(300, 1200, 2400, 600), 600) << "doubles when the page is larger";
  EXPECT_EQ(RescaledScrollPosition(300, 1200, 500, 600), 0) << "0 once the page fits";
  // An old page size of zero gives 0 instead of a scaled position.
  EXPECT_EQ(RescaledScrollPosition(300, 0, 2400, 600), 0);
  // 333 x 0.75 = 249.75, which truncates to 249.
  EXPECT_EQ(ZoomedSize(1000, 333, 0.75f), (ui::Size{750, 249}));
}

TEST(RectTracker, TheEmptyRectangleAtTheCornerHasHandlesAndABandStartsElsewhere) {
  RectTracker tracker;
  EXPECT_EQ(tracker.style(), 18u);
  // A fresh tracker's rectangle has both corners at the origin, so a point below and to the right
  // of it hits the bottom-right corner and a point above and to the left hits the top-left corner.
  EXPECT_EQ(tracker.HitTest({3, 3}), RectTracker::kHitBottomRight);
  EXPECT_EQ(tracker.HitTest({-3, -3}), RectTracker::kHitTopLeft);
  EXPECT_EQ(tracker.HitTest({20, 20}), RectTracker::kHitNothing);

  tracker.BeginTrack({3, 3}, RectTracker::kHitBottomRight);
  // Dragging the bottom-right corner from 3,3 to 43,53 moves that corner by 40,50.
  EXPECT_EQ(tracker.Finish({43, 53}), (ui::Rect{0, 0, 40, 50}));

  tracker.rect = ui::Rect();
  tracker.BeginRubberBand({50, 60});
  tracker.TrackTo({30, 10});
  // The rubber band is normalised, so the start point may be the bottom-right corner.
  EXPECT_EQ(tracker.TrackingRect(), (ui::Rect{30, 10, 50, 60}));
  EXPECT_EQ(tracker.Finish({10, 20}), (ui::Rect{10, 20, 50, 60})) << "dragged in any direction";

  tracker.rect = ui::Rect();
  tracker.BeginRubberBand({50, 60});
  EXPECT_EQ(tracker.Finish({50, 90}), std::nullopt) << "a line covers no pixel";
  tracker.rect = ui::Rect(5, 5, 9, 9);
  tracker.BeginRubberBand({50, 60});
  tracker.Cancel();
  // Cancel restores the rectangle that was set before the band began.
  EXPECT_EQ(tracker.rect, (ui::Rect{5, 5, 9, 9}));
}

}  // namespace
}  // namespace cvnwhite
